#pragma once
// The small note card of the web look's compact grid: a rounded box with the title at the top
// and the folder badge at the bottom right. It looks the same hovered or not.
#include "design/NoteCardModel.hpp"
#include "ui/View.hpp"

namespace quorin {

struct WebCompactNoteCard {
    WebCompactNoteCard(NoteCardModel model, bool hovered) : model(std::move(model)), hovered(hovered) {}

    NoteCardModel model;
    // Kept for the caller; the drawing does not depend on it.
    bool hovered;

    // As wide as its parent makes it, as high as the compact card style.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
