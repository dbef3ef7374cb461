#pragma once
// The outline a shape command draws. Rounded rectangles with circular corners stay as
// themselves, so that the toolkit can fill and clip them natively; everything else is a path.
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"

#include <variant>

namespace quorin::ui {

// Which parts of overlapping subpaths are inside: non-zero winding, or an odd number of
// crossings (so a subpath inside another cuts a hole whatever its direction).
enum class FillRule { nonZero, evenOdd };

// Corners are quarter ellipses of the corner size, clamped to half of each side.
struct RoundedRectOutline {
    Rect rect;
    Size cornerSize;

    bool operator==(const RoundedRectOutline&) const = default;
};

using Outline = std::variant<RoundedRectOutline, PathElements>;

PathElements pathOf(const Outline& outline);
// The rectangle the outline lies in; a straight line has no width or no height.
Rect boundsOf(const Outline& outline);

} // namespace quorin::ui
