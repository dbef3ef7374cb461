#pragma once
// The controls floating over a main window's content card: the active screen's title, the
// toolbar it published and the search control, in the widest presentation that fits; nothing
// but room over a note.
#include "design/CardHitRegions.hpp"
#include "screens/FrameModel.hpp"
#include "ui/View.hpp"

#include <memory>
#include <string>

namespace quorin {

// A folder route's title is the folder's name once the folder tree holds it; any other route's,
// and a folder's before then, is the active tab's label.
std::string cardTitle(const FrameModel& model, const FrameRoute& route);

struct CardControls {
    std::shared_ptr<FrameModel> model;
    // Shared with the hosting view, which lets every click outside them reach the card.
    std::shared_ptr<CardHitRegions> regions;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
