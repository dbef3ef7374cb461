#include "design/CardHitRegions.hpp"

namespace quorin {

bool CardHitRegions::contains(ui::Point point) const {
    constexpr double grow = 2;
    for (const auto& [id, rect] : rects) {
        const double left = rect.origin.x - grow;
        const double top = rect.origin.y - grow;
        const double right = rect.origin.x + rect.size.width + grow;
        const double bottom = rect.origin.y + rect.size.height + grow;
        if (point.x >= left && point.x < right && point.y >= top && point.y < bottom) return true;
    }
    return false;
}

bool controlsLayerTakes(const std::shared_ptr<const CardHitRegions>& regions, ui::Point point) {
    return regions && regions->contains(point);
}

} // namespace quorin
