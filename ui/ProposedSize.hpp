#pragma once
// What a parent offers a child: an absent side asks for the child's ideal size, an infinite
// one for its largest.
#include "ui/Geometry.hpp"

#include <limits>
#include <optional>

namespace quorin::ui {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;

    static constexpr ProposedSize ideal() { return {}; }
    static constexpr ProposedSize of(Size size) { return {size.width, size.height}; }

    bool operator==(const ProposedSize&) const = default;
};

} // namespace quorin::ui
