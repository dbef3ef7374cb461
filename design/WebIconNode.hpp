#pragma once
// One drawing element of an icon or picture, in the units of its box (24 x 24 for icons,
// y growing downward), as the SVG elements of the same names.
#include <string_view>
#include <variant>

namespace quorin {

struct WebIconNode {
    struct Path {
        std::string_view data;
        bool operator==(const Path&) const = default;
    };
    struct Circle {
        double cx, cy, r;
        bool operator==(const Circle&) const = default;
    };
    struct Ellipse {
        double cx, cy, rx, ry;
        bool operator==(const Ellipse&) const = default;
    };
    struct Rect {
        double x, y, width, height, rx, ry;
        bool operator==(const Rect&) const = default;
    };
    struct Line {
        double x1, y1, x2, y2;
        bool operator==(const Line&) const = default;
    };
    struct Polyline {
        std::string_view points;
        bool operator==(const Polyline&) const = default;
    };
    struct Polygon {
        std::string_view points;
        bool operator==(const Polygon&) const = default;
    };

    std::variant<Path, Circle, Ellipse, Rect, Line, Polyline, Polygon> shape;

    constexpr WebIconNode(Path p) : shape(p) {}
    constexpr WebIconNode(Circle c) : shape(c) {}
    constexpr WebIconNode(Ellipse e) : shape(e) {}
    constexpr WebIconNode(Rect r) : shape(r) {}
    constexpr WebIconNode(Line l) : shape(l) {}
    constexpr WebIconNode(Polyline p) : shape(p) {}
    constexpr WebIconNode(Polygon p) : shape(p) {}

    bool operator==(const WebIconNode&) const = default;
};

} // namespace quorin
