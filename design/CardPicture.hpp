#pragma once
// A web card shown through its cached picture while nothing it drew from has changed, drawn
// live when pictures are off, before it is placed, or when it is too large to keep.
#include "design/CardPictures.hpp"
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

// Where a snapping card last measured itself, and its pending tasks.
struct CardPictureMotion {
    ui::Size phase;
    std::int64_t moves = 0;
    bool waiting = false;
    bool placing = false;
};

// The sub-pixel part of a position in device pixels, in steps of 1/16 (0 to 1 inclusive).
double pixelPhase(double points, double scale);

// One new measurement of a snapping card at `phase`: places it at its first measurement (at the
// phase of a cached picture of its size if there is one) and, once it has stayed put across a
// whole 0.2 s wait, queues a redraw at the new phase.
void cardMoved(const std::shared_ptr<CardPictureMotion>& motion, ui::Size phase,
               ui::Binding<std::optional<ui::Size>> drawnAt,
               std::function<std::optional<ui::Size>()> cachedPhase, ui::TimerClock& clock,
               CardPictures& store);

// Fills the frame its parent gives it. `margin` is extra room drawn around the card for
// shadows; `snaps` draws the picture at the card's sub-pixel phase so it shows unresampled.
ui::View CardPicture(std::string key, ui::EdgeInsets margin, bool snaps, std::function<ui::View()> content,
                     CardPictures& store = CardPictures::shared());

} // namespace quorin
