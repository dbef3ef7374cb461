#pragma once
// The rectangles of the controls floating over a content card, in the controls layer's
// top-left, y-down space (its host's). The layer takes a click only inside one of them and
// lets every other click through to the card's content.
#include "ui/EnvironmentEntries.hpp"
#include "ui/Geometry.hpp"
#include "ui/View.hpp"
#include "ui/ViewNode.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class CardHitRegions {
  public:
    void set(const std::string& id, const ui::Rect& rect) { rects[id] = rect; }
    void remove(const std::string& id) { rects.erase(id); }
    std::optional<ui::Rect> rect(const std::string& id) const;

    // Inside a rectangle grown by 2 on every side; its left and top edges count as inside,
    // its right and bottom edges do not.
    bool contains(ui::Point point) const;

    // After a layout of the layer: the frames of the views marked with cardHitRegion, and no
    // others, so a control that went takes no clicks and one that moved takes them where it is.
    void collect(const ui::Placed& root);

  private:
    std::map<std::string, ui::Rect> rects;
};

// Whether the controls layer takes a click at the point: never without a registry.
bool controlsLayerTakes(const std::shared_ptr<const CardHitRegions>& regions, ui::Point point);

// The registry of the card controls; none outside them.
inline const ui::EnvironmentEntry<std::shared_ptr<CardHitRegions>> cardHitRegions{"cardHitRegions", nullptr};

// Marks a control that takes clicks over the card; `id` is unique within the layer.
ui::View cardHitRegion(const ui::View& view, const std::string& id);
// Where the marked control was at the layer's last layout; none before it or without a registry.
std::optional<ui::Rect> cardHitRegionFrame(const ui::Environment& environment, const std::string& id);

} // namespace quorin
