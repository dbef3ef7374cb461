#pragma once
// The elements the insert sheet's small pictures are made of, on a 48 x 36 canvas with y
// growing downward. Pictures are constant data, so groups point at static arrays.
#include "design/WebIconNode.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace quorin {

// Resolved per colour scheme when drawn: the Chrome ink, raised surface and muted ink.
enum class InsertInk { current, paper, accent };

struct InsertPaint {
    // Absent: not filled.
    std::optional<InsertInk> fill;
    double fillOpacity = 1;
    // Absent: not stroked.
    std::optional<InsertInk> stroke;
    double strokeOpacity = 1;
    double strokeWidth = 1;
    // Butt caps and miter joins otherwise.
    bool roundCap = false;
    bool roundJoin = false;
    // Empty: a solid stroke.
    std::span<const double> dash;

    bool operator==(const InsertPaint& other) const;
};

// Positive degrees turn the x axis toward the y axis: clockwise on screen.
struct InsertRotation {
    double degrees = 0;
    double cx = 0;
    double cy = 0;

    bool operator==(const InsertRotation&) const = default;
};

struct InsertShape {
    WebIconNode node;
    InsertPaint paint;
    // A rectangle that starts this far after the measured end of the text drawn just before it,
    // keeping its right edge: heading bars never crowd their lettering, whatever its width.
    std::optional<double> afterText = std::nullopt;

    bool operator==(const InsertShape&) const = default;
};

// (x, y) is the left edge (the centre when centered) at 0.78 of the text's height from its
// top. Only the paint's fill and fill opacity colour it.
struct InsertText {
    std::string_view text;
    double x = 0;
    double y = 0;
    double size = 0;
    double weight = 400;
    bool italic = false;
    bool centered = false;
    bool serif = false;
    InsertPaint paint;

    bool operator==(const InsertText&) const = default;
};

struct InsertArt;

// The clip outline stays upright while the elements turn.
struct InsertGroup {
    std::optional<InsertRotation> rotate;
    std::optional<WebIconNode> clip;
    const InsertArt* first = nullptr;
    std::size_t count = 0;

    std::span<const InsertArt> elements() const;
    bool operator==(const InsertGroup& other) const;
};

struct InsertArt {
    std::variant<InsertShape, InsertText, InsertGroup> item;

    bool operator==(const InsertArt&) const = default;
};

inline std::span<const InsertArt> InsertGroup::elements() const {
    return {first, count};
}

} // namespace quorin
