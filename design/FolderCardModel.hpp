#pragma once
// A folder's card data: its name and colour, what it holds, its age and a few preview notes, with
// the count line and the spoken description the card shows and reads.
#include "design/NoteCardModel.hpp"
#include "design/NoteCover.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct FolderCardModel {
    struct Note {
        std::string title;
        std::string excerpt;
        NoteCover cover;
        std::string createdText;
        std::vector<CardPreviewLine> preview;
        NoteFontType fontType = NoteFontType::system;
        std::string timeText;
        std::optional<std::string> shape;
        bool isTemplate = false;

        // The note card of a preview note; it carries no id of its own, so its title stands in.
        NoteCardModel card() const;

        bool operator==(const Note&) const = default;
    };

    // editedText absent: a copy of ageText.
    FolderCardModel(std::string id, std::string name, std::optional<std::string> colorId, int count,
                    std::string ageText, std::vector<Note> notes, std::optional<std::string> parentName,
                    int subfolders, std::vector<std::optional<std::string>> subfolderColorIds,
                    std::optional<std::string> editedText = std::nullopt);

    std::string id;
    std::string name;
    std::optional<std::string> colorId;
    int count = 0;
    std::string ageText;
    std::vector<Note> notes;
    std::optional<std::string> parentName;
    int subfolders = 0;
    std::vector<std::optional<std::string>> subfolderColorIds;
    std::string editedText;

    // "2 folders · 14 notes", "No notes yet"; numbers grouped as the locale does.
    std::string countText() const;
    std::string countText(const std::string& locale) const;
    // "Ideas, in Work, 3 notes, updated 5 mins ago".
    std::string accessibilityText() const;
    std::string accessibilityText(const std::string& locale) const;

    bool operator==(const FolderCardModel&) const = default;
};

// Over every field, in order.
std::size_t hashValue(const FolderCardModel& model);

} // namespace quorin

template <> struct std::hash<quorin::FolderCardModel> {
    std::size_t operator()(const quorin::FolderCardModel& model) const { return quorin::hashValue(model); }
};
