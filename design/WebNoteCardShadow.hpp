#pragma once
// What a web note card casts: its own shadow box, resting or lifted, and what the stack and tabs
// looks draw behind the card (two rotated sheets, three index tabs), all in a frame of w × h.
#include "design/NoteCardModel.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/View.hpp"

#include <string>
#include <string_view>

namespace quorin {

// "stack", "tabs" or "plain": every other look shares one shadow.
std::string_view noteShadowKind(NoteCardLook look);
// "note-shadow|kind|phone|scale": nothing of the note, so cards of a kind share one picture.
std::string noteShadowKey(NoteCardLook look, bool phone, double shadowScale);

// The tabs look's index tabs: the first of them, then the two equal ones.
struct NoteCardTabs {
    double first = 0;
    double rest = 0;
};
NoteCardTabs noteCardTabs(double w, double h);

// The shadow box's change between resting and lifted animates over 0.2 s.
inline constexpr double noteCardLiftDuration = 0.2;

ui::View webNoteCardShadow(NoteCardLook look, bool lifted, double w, double h, ColorScheme scheme);

} // namespace quorin
