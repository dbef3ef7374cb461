#pragma once
// One note as a card in the web look: the face over its shadow. At rest the shadow is a cached
// picture shared by every card of its kind; while hovered, and 0.4 s after, it is drawn live and
// lifts. With pictures off the card is one flattened layer that lifts while hovered.
#include "design/NoteCardModel.hpp"
#include "ui/View.hpp"

namespace quorin {

// Room the shadows may spill beyond the card.
inline constexpr double webNoteCardShadowRoom = 48;

struct WebNoteCard {
    WebNoteCard(NoteCardModel model, bool unsynced, bool hovered)
        : model(std::move(model)), unsynced(unsynced), hovered(hovered) {}

    NoteCardModel model;
    // Local changes not synced yet: the footer says "Waiting to sync".
    bool unsynced;
    // Given by the parent, which tracks the pointer.
    bool hovered;

    // As wide as it is offered, 27 / 25 of that high.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
