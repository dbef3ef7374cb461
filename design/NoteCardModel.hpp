#pragma once
// A note's card data, its body lines and its eight looks, with the values every card derives
// from them: the look, the preview text split into styled runs, and the spoken description.
#include "design/NoteCover.hpp"
#include "design/TokenTypes.hpp"
#include "ui/View.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class CoverFiles;

struct CardPreviewLine {
    enum class Kind { paragraph, heading, bulleted, numbered, todo, quote, code, table, other };

    Kind kind = Kind::paragraph;
    std::string text;
    // Carried along; nothing here reads it.
    std::optional<int> level;
    std::optional<bool> checked;
    std::optional<std::vector<std::vector<std::string>>> rows;

    // The kind of an engine block type: a kind's own name, "heading…", "text" for a paragraph,
    // anything else `other`.
    static CardPreviewLine fromType(std::string_view type, std::string text, std::optional<int> level = {},
                                    std::optional<bool> checked = {},
                                    std::optional<std::vector<std::vector<std::string>>> rows = {});
    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(std::string_view raw);

    bool operator==(const CardPreviewLine&) const = default;
};

std::size_t hashValue(const CardPreviewLine& line);

enum class NoteCardLook { spiral, ribbon, stack, tabs, pocket, graph, index, memo };

struct NoteCardLooks {
    static constexpr NoteCardLook allCases[] = {
        NoteCardLook::spiral, NoteCardLook::ribbon, NoteCardLook::stack, NoteCardLook::tabs,
        NoteCardLook::pocket, NoteCardLook::graph,  NoteCardLook::index, NoteCardLook::memo};
    static std::string_view rawValue(NoteCardLook look);
    static std::optional<NoteCardLook> fromRawValue(std::string_view raw);
};

struct NoteCardModel {
    std::string id;
    std::string title;
    // Used when the preview lines give no text.
    std::string excerpt;
    std::vector<CardPreviewLine> preview;
    NoteCover cover;
    NoteFontType fontType = NoteFontType::system;
    std::string createdText;
    // For a note in the trash it begins "Deleted ".
    std::string timeText;
    bool starred = false;
    std::optional<std::string> folderName;
    std::optional<std::string> folderColorId;
    bool showsFolder = false;
    std::optional<ColorPair> paper;
    std::optional<ColorPair> ink;
    // "pages", "tabs", "pocket", "canvas" and "list" are understood.
    std::optional<std::string> shape;
    bool isTemplate = false;

    NoteCardLook look() const;
    std::string accessibilityText() const;

    bool operator==(const NoteCardModel&) const = default;
};

// The id alone: models that differ elsewhere hash alike and are unequal.
std::size_t hashValue(const NoteCardModel& model);

// One note drawn as a small paper card in the native look: a page with a strip of its cover, the
// title, the creation line, the first body lines and a footer with the edit age and the folder,
// on a second sheet that peeks out at the right and bottom. Every length scales with the width;
// the card keeps 25 : 27 inside what it is offered and is read as one button.
struct NoteCardView {
    // One styled run of preview text; separators have the kind `other`.
    struct Part {
        std::string text;
        CardPreviewLine::Kind kind = CardPreviewLine::Kind::other;

        bool operator==(const Part&) const = default;
    };

    static constexpr double aspectRatio = 25.0 / 27.0;

    static std::vector<Part> parts(const std::vector<CardPreviewLine>& lines);
    // The runs joined, or the excerpt when they are empty.
    static std::string previewText(const std::vector<CardPreviewLine>& lines, const std::string& excerpt);

    explicit NoteCardView(NoteCardModel model, CoverFiles* files = nullptr)
        : model(std::move(model)), files(files) {}

    NoteCardModel model;
    // Where file covers and their colours come from; none: CoverFiles::shared().
    CoverFiles* files;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin

template <> struct std::hash<quorin::NoteCardModel> {
    std::size_t operator()(const quorin::NoteCardModel& model) const { return quorin::hashValue(model); }
};
template <> struct std::hash<quorin::CardPreviewLine> {
    std::size_t operator()(const quorin::CardPreviewLine& line) const { return quorin::hashValue(line); }
};
