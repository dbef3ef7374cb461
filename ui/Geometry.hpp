/*
 * Plain values that layout and drawing pass around by copy. A Rect is a Point and a Size, and its
 * far edges and centre are worked out on each call, so there is nothing to keep in step. Nothing
 * checks what is stored: sizes may be negative, infinite or not a number. Equality compares the
 * doubles exactly, without tolerance.
 */
#pragma once
// Points, sizes, rectangles and edge insets in points, y growing downwards.
#include <algorithm>
#include <cmath>
#include <ostream>

namespace quorin::ui {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

// Braced values follow the field order: {1, 2, 3, 4} is top 1, leading 2, bottom 3, trailing 4.
struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static constexpr EdgeInsets all(double value) { return {value, value, value, value}; }
    constexpr double horizontal() const { return leading + trailing; }
    constexpr double vertical() const { return top + bottom; }

    bool operator==(const EdgeInsets&) const = default;
};

// A negative width puts maxX left of minX; isEmpty counts such a rectangle as empty.
struct Rect {
    Point origin;
    Size size;

    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    bool isFinite() const {
        return std::isfinite(size.width) && std::isfinite(size.height) && std::isfinite(origin.x) &&
               std::isfinite(origin.y);
    }
    // Also true of rectangles that cannot be drawn: infinite or not a number.
    bool isEmpty() const { return !(size.width > 0 && size.height > 0) || !isFinite(); }

    constexpr Rect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
    // Grows every side by the amount (shrinks for a negative amount); never below zero size.
    constexpr Rect outsetBy(double amount) const {
        // Only the size stops at zero; the origin moves by the full amount. A width of 10 at x 0
        // with amount -8 ends as width 0 at x 8.
        return {{origin.x - amount, origin.y - amount},
                {std::max(size.width + 2 * amount, 0.0), std::max(size.height + 2 * amount, 0.0)}};
    }
    // The origin moves by the whole leading and top insets even when they exceed the size: 30 wide
    // with 20 on each side starts 20 in with width 0.
    constexpr Rect insetBy(const EdgeInsets& insets) const {
        return {{origin.x + insets.leading, origin.y + insets.top},
                {std::max(size.width - insets.horizontal(), 0.0),
                 std::max(size.height - insets.vertical(), 0.0)}};
    }

    bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << " x " << size.height;
}

inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size << ")";
}

constexpr Rect makeRect(double x, double y, double width, double height) {
    return {{x, y}, {width, height}};
}

} // namespace quorin::ui
