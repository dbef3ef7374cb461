#pragma once
// Alignment guides: the named lines along which stacks and frames line their children up.
#include "ui/Geometry.hpp"

namespace quorin::ui {

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr Alignment trailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::center};
    }
    static constexpr Alignment bottomTrailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::bottom};
    }

    bool operator==(const Alignment&) const = default;
};

// Where a guide lies in a view of this size when the view sets none itself. A view without
// text has its baselines at its bottom.
constexpr double defaultGuide(HorizontalAlignment guide, Size size) {
    switch (guide) {
    case HorizontalAlignment::leading:
        return 0;
    case HorizontalAlignment::center:
        return size.width / 2;
    case HorizontalAlignment::trailing:
        return size.width;
    }
    return 0;
}

constexpr double defaultGuide(VerticalAlignment guide, Size size) {
    switch (guide) {
    case VerticalAlignment::top:
        return 0;
    case VerticalAlignment::center:
        return size.height / 2;
    case VerticalAlignment::bottom:
    case VerticalAlignment::firstTextBaseline:
    case VerticalAlignment::lastTextBaseline:
        return size.height;
    }
    return 0;
}

} // namespace quorin::ui
