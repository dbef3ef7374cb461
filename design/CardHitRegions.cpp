/*
 * Finds the clickable controls by tagging views with a prefixed identifier and reading the tags
 * back from the placed tree. cardHitRegion writes the tag, collect gathers the tagged frames after
 * a layout, and rect and contains answer from that map.
 */
#include "design/CardHitRegions.hpp"

#include <string_view>

namespace quorin {

namespace {

constexpr std::string_view mark = "card-hit:";

void walk(const ui::Placed& node, std::map<std::string, ui::Rect>& into) {
    // Should two views carry one id, the later in the walk wins; a parent is visited before its
    // children.
    if (const auto name = node.view->identifier(); name && name->starts_with(mark))
        into[name->substr(mark.size())] = node.frame;
    for (const ui::Placed& child : node.children)
        walk(child, into);
}

} // namespace

std::optional<ui::Rect> CardHitRegions::rect(const std::string& id) const {
    const auto found = rects.find(id);
    if (found == rects.end()) return std::nullopt;
    return found->second;
}

bool CardHitRegions::contains(ui::Point point) const {
    // A control spanning x 10 to 30 takes points from 8 up to, but not including, 32.
    constexpr double grow = 2;
    for (const auto& [id, rect] : rects) {
        const double left = rect.minX() - grow;
        const double top = rect.minY() - grow;
        const double right = rect.maxX() + grow;
        const double bottom = rect.maxY() + grow;
        if (point.x >= left && point.x < right && point.y >= top && point.y < bottom) return true;
    }
    return false;
}

void CardHitRegions::collect(const ui::Placed& root) {
    // Built aside and swapped in whole, so entries put in by set last only until the next collect.
    std::map<std::string, ui::Rect> found;
    walk(root, found);
    rects = std::move(found);
}

bool controlsLayerTakes(const std::shared_ptr<const CardHitRegions>& regions, ui::Point point) {
    return regions && regions->contains(point);
}

ui::View cardHitRegion(const ui::View& view, const std::string& id) {
    return view.identifier(std::string(mark) + id);
}

std::optional<ui::Rect> cardHitRegionFrame(const ui::Environment& environment, const std::string& id) {
    const std::shared_ptr<CardHitRegions> regions = environment.entries.get(cardHitRegions);
    if (!regions) return std::nullopt;
    return regions->rect(id);
}

} // namespace quorin
