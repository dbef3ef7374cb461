#pragma once
// Outlines built from rectangles, ellipses and arcs, all as cubic curves, and the geometry
// tests and drawing ask of them.
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"

#include <numbers>

namespace quorin::ui {

// Circular corners are quarter ellipses. Continuous corners are one cubic per corner that
// starts further along each edge and leaves it with almost no curvature, the way a
// superellipse does, so edge and corner blend without a visible seam. Every continuous-corner
// shape draws its corners here.
enum class RoundedCornerStyle { circular, continuous };

// A continuous corner reaches this many corner radii along each edge (never past the middle
// of a side).
inline constexpr double continuousCornerReach = 1.528;
// Where its two control points sit between the edge points and the corner, as a fraction of
// the way: chosen so the curve passes through the diagonal point of the circular corner of
// the same radius, so both read as corners of the same size.
inline constexpr double continuousCornerHandle =
    (4 - 8 * (1 - std::numbers::sqrt2 / 2) / continuousCornerReach) / 3;

// The corner size a rectangle can hold: both sides scaled down by the same factor until
// neither passes half its side, as CSS does; negative sizes become 0.
Size clampedCorner(const Rect& rect, Size cornerSize);

// Clockwise from the top left corner; empty for an empty or non-finite rectangle.
PathElements rectPath(const Rect& rect);
// The corner size is clamped as clampedCorner does.
PathElements roundedRectPath(const Rect& rect, Size cornerSize, RoundedCornerStyle style);
PathElements ellipsePath(const Rect& rect);

// Four circular corners of their own, clockwise from the top left one.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    bool operator==(const CornerRadii&) const = default;
};

// Clockwise from the top left corner; a radius below 0 is 0, and each is held to half the
// shorter side, so neighbouring corners never overlap (a continuous corner's longer reach
// stops at the middle of its side). Empty for an empty or non-finite rectangle or radius.
PathElements cornersRectPath(const Rect& rect, CornerRadii radii,
                             RoundedCornerStyle style = RoundedCornerStyle::circular);

// The arc-to of a canvas: from the open subpath's current point a line towards `corner`, then a
// circle of the radius tangent to both lines, ending on the line from `corner` to `to`. With no
// open subpath it starts one at `corner`; when the three points lie on one line, or the radius is
// not above 0, it draws a line to `corner`.
void appendTangentArc(PathElements& path, Point corner, Point to, double radius);

// Appends an elliptical arc as cubics of at most a quarter turn each. Angles in radians from
// the positive x axis; positive sweeps turn clockwise on screen (y grows downwards); the sweep
// stops after one full turn. Starts a subpath at the arc's start when the path has none open,
// else draws a line to it. Non-finite values or radii of zero or less append nothing.
void appendArc(PathElements& path, Point center, Size radii, double startAngle, double sweep);

// The smallest rectangle holding every point and control point; the curves lie inside it.
Rect controlBounds(const PathElements& path);

PathElements offsetPath(const PathElements& path, double dx, double dy);

} // namespace quorin::ui
