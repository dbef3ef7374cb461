#pragma once
// One folder as a square card in the web look: frosted backs (more of them for subfolders), up
// to five of its notes peeking out as miniature note cards, and a tinted front panel with the
// name and counts. At rest it shows as two cached pictures, a shadow and a body; hovered it draws
// live, rises 4 points and its notes slide up.
#include "design/FolderCardModel.hpp"
#include "ui/View.hpp"

namespace quorin {

struct WebFolderCard {
    WebFolderCard(FolderCardModel model, double labelScale, bool hovered, bool menuRoom)
        : model(std::move(model)), labelScale(labelScale), hovered(hovered), menuRoom(menuRoom) {}

    static constexpr double aspect = 1.0;
    // The front panel's top, as a fraction of the card's height.
    static constexpr double frontTop = 0.45;

    FolderCardModel model;
    // The name and count texts' scale; 1 is the normal size.
    double labelScale;
    bool hovered;
    // Keep room at the name's right for the caller's menu button.
    bool menuRoom;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// One preview note, drawn as a miniature web note card that takes no pointer events.
struct WebFolderNote {
    FolderCardModel::Note note;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
