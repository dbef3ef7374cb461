#pragma once
// The rectangles of the controls floating over a content card, in the controls layer's
// top-left, y-down space. The layer takes a click only inside one of them and lets every other
// click through to the card's content.
#include "ui/Geometry.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace quorin {

class CardHitRegions {
  public:
    void set(std::uint64_t id, const ui::Rect& rect) { rects[id] = rect; }
    void remove(std::uint64_t id) { rects.erase(id); }

    // Inside a rectangle grown by 2 on every side; its left and top edges count as inside,
    // its right and bottom edges do not.
    bool contains(ui::Point point) const;

  private:
    std::map<std::uint64_t, ui::Rect> rects;
};

// Whether the controls layer takes a click at the point: never without a registry.
bool controlsLayerTakes(const std::shared_ptr<const CardHitRegions>& regions, ui::Point point);

} // namespace quorin
