#pragma once
// Everything of the web note card but its shadow: the page, the cover spine, the paper panel
// with the look's decoration, the title, the created line, the excerpt and the footer, and the
// edge rings, in a frame of w × h.
#include "design/NativeChrome.hpp"
#include "design/NoteCardModel.hpp"
#include "design/TokenTypes.hpp"
#include "ui/FontSource.hpp"
#include "ui/View.hpp"

#include <memory>

#include <optional>
#include <string>
#include <vector>

namespace quorin {

// The five colours a card face draws with: the note's own, its art theme's or its cover file's,
// else the style table's.
struct NoteCardColors {
    RGBA paper;
    RGBA ink;
    RGBA excerpt;
    RGBA time;
    RGBA chip;

    bool operator==(const NoteCardColors&) const = default;
};

NoteCardColors noteCardColors(const NoteCardModel& model, ColorScheme scheme);

// What the face reads of its card and the card's surroundings.
struct NoteCardFaceContext {
    ColorScheme scheme = ColorScheme::light;
    bool phone = false;
    double menuRoom = 0;
    bool miniature = false;
    // The surroundings' chrome: the card itself always draws in the web look.
    std::optional<NativeChrome> chrome;
    // What the excerpt is measured with; none: the shared faces.
    std::shared_ptr<ui::FontSource> fonts;
};

// The width the title is broken at: 94 % of the cover body less 20 u, less what a menu button
// needs beyond 14 u.
double noteCardTitleWidth(double w, double menuRoom);

// The excerpt's lines for an area of that size: the web line layout's answer when it has one,
// the local clamp while it has none, and on desktop cards with no page to ask, every pretty line
// with the rest joined onto the last.
std::vector<std::string> noteCardExcerptLines(const std::string& text, double w, ui::Size area, bool phone,
                                              const NoteCardFaceContext& context);

// `lifted` is read only when the face draws the shadow itself.
ui::View webNoteCardFace(const NoteCardModel& model, bool unsynced, const NoteCardFaceContext& context,
                         bool withShadow, bool lifted, double w, double h);

} // namespace quorin
