/*
 * Builds outlines by appending elements to a path and derives bounds and shifted copies from them.
 * The end point of the last element serves as the current point, which line, appendArc and
 * appendTangentArc read to decide how to continue. The rectangle builders work out how far each
 * corner reaches, then alternate edges and corners until they are back at the start. Ellipses and
 * tangent arcs both end in appendArc, which splits the sweep into cubics.
 */
#include "ui/PathGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorin::ui {

namespace {

// The control distance of a cubic quarter circle of radius 1.
constexpr double quarterHandle = 0.5522847498307936;

PathPoint at(double x, double y) {
    return {x, y};
}

void move(PathElements& path, PathPoint to) {
    path.push_back({PathElement::Kind::move, to, {}, {}});
}

// Lines of no length, such as between the two round ends of a capsule, are left out.
void line(PathElements& path, PathPoint to) {
    if (!path.empty() && path.back().to == to) return;
    path.push_back({PathElement::Kind::line, to, {}, {}});
}

void cubic(PathElements& path, PathPoint control1, PathPoint control2, PathPoint to) {
    path.push_back({PathElement::Kind::cubic, to, control1, control2});
}

void close(PathElements& path, PathPoint start) {
    path.push_back({PathElement::Kind::close, start, {}, {}});
}

PathPoint lerp(PathPoint from, PathPoint to, double t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// One corner from the point on the incoming edge to the point on the outgoing edge.
void corner(PathElements& path, PathPoint from, PathPoint vertex, PathPoint to, RoundedCornerStyle style) {
    // A corner of no size adds nothing, which leaves a sharp corner between the two lines.
    if (from == vertex && to == vertex) return;
    const double handle = style == RoundedCornerStyle::continuous ? continuousCornerHandle : quarterHandle;
    // Each control point lies on its edge, the handle's fraction of the way to the vertex. A
    // circular corner from (90, 0) around (100, 0) has its first control at about (95.52, 0), so
    // the curve leaves along the edge without a kink.
    cubic(path, lerp(from, vertex, handle), lerp(to, vertex, handle), to);
}

// After a close, or in an empty path, there is no current point to draw on from, so callers must
// start with a move.
bool openSubpath(const PathElements& path) {
    return !path.empty() && path.back().kind != PathElement::Kind::close;
}

} // namespace

Size clampedCorner(const Rect& rect, Size cornerSize) {
    const double width = std::max(cornerSize.width, 0.0);
    const double height = std::max(cornerSize.height, 0.0);
    // One factor for both sides keeps the corner's proportions. A 30 by 30 corner in a 100 by 40
    // rectangle fits in width but not in height, so the factor is 20 / 30 and the corner becomes
    // 20 by 20.
    double factor = 1;
    if (width > rect.width() / 2) factor = std::min(factor, rect.width() / 2 / width);
    if (height > rect.height() / 2) factor = std::min(factor, rect.height() / 2 / height);
    factor = std::max(factor, 0.0);
    return {width * factor, height * factor};
}

PathElements rectPath(const Rect& rect) {
    return roundedRectPath(rect, {}, RoundedCornerStyle::circular);
}

PathElements roundedRectPath(const Rect& rect, Size cornerSize, RoundedCornerStyle style) {
    PathElements path;
    // Infinite corners have to stop here: the clamp would multiply infinity by a factor of 0 and
    // put NaN into the points.
    if (rect.isEmpty() || !std::isfinite(cornerSize.width) || !std::isfinite(cornerSize.height)) return path;
    const Size clamped = clampedCorner(rect, cornerSize);
    double cornerX = clamped.width;
    double cornerY = clamped.height;
    if (style == RoundedCornerStyle::continuous) {
        // The longer reach is applied after clamping and held per side. A corner of 20 in a 100 by
        // 50 rectangle reaches 30.56 along the width but only 25 along the height.
        cornerX = std::min(cornerX * continuousCornerReach, rect.width() / 2);
        cornerY = std::min(cornerY * continuousCornerReach, rect.height() / 2);
    }
    // A corner without extent on one side isn't round. Setting both to 0 makes corner skip it,
    // where a single 0 would add a flat curve along the edge.
    if (cornerX == 0 || cornerY == 0) cornerX = cornerY = 0;
    const double left = rect.minX();
    const double top = rect.minY();
    const double right = rect.maxX();
    const double bottom = rect.maxY();
    const PathPoint start = at(left + cornerX, top);
    move(path, start);
    line(path, at(right - cornerX, top));
    corner(path, at(right - cornerX, top), at(right, top), at(right, top + cornerY), style);
    line(path, at(right, bottom - cornerY));
    corner(path, at(right, bottom - cornerY), at(right, bottom), at(right - cornerX, bottom), style);
    line(path, at(left + cornerX, bottom));
    corner(path, at(left + cornerX, bottom), at(left, bottom), at(left, bottom - cornerY), style);
    line(path, at(left, top + cornerY));
    corner(path, at(left, top + cornerY), at(left, top), start, style);
    close(path, start);
    return path;
}

PathElements ellipsePath(const Rect& rect) {
    PathElements path;
    if (rect.isEmpty()) return path;
    // Starts at the rightmost point, and the full turn comes out as four quarter cubics.
    appendArc(path, {rect.center().x, rect.center().y}, {rect.width() / 2, rect.height() / 2}, 0,
              2 * std::numbers::pi);
    close(path, path.front().to);
    return path;
}

void appendArc(PathElements& path, Point center, Size radii, double startAngle, double sweep) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radii.width) ||
        !std::isfinite(radii.height) || !std::isfinite(startAngle) || !std::isfinite(sweep) ||
        !(radii.width > 0) || !(radii.height > 0))
        return;
    // Keeps the number of segments at four or fewer, however large the sweep.
    sweep = std::clamp(sweep, -2 * std::numbers::pi, 2 * std::numbers::pi);
    const auto point = [&](double angle) {
        return at(center.x + radii.width * std::cos(angle), center.y + radii.height * std::sin(angle));
    };
    const PathPoint start = point(startAngle);
    if (openSubpath(path))
        line(path, start);
    else
        move(path, start);
    // A full turn gives exactly 4 quarters; the small subtraction stops a rounding error just
    // above 4 from making a fifth. The minimum of 1 keeps the division below valid for a sweep of
    // 0.
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // Control distance of a cubic arc of this angle on the unit circle.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + step;
        const double cos0 = std::cos(angle), sin0 = std::sin(angle);
        const double cos1 = std::cos(next), sin1 = std::sin(next);
        // The controls lie on the tangents at both ends, stretched by the radii. A quarter step
        // gives the same 0.5523 as quarterHandle. A negative step makes the handle negative too,
        // so the same formulas serve both directions.
        cubic(path,
              at(center.x + radii.width * (cos0 - handle * sin0),
                 center.y + radii.height * (sin0 + handle * cos0)),
              at(center.x + radii.width * (cos1 + handle * sin1),
                 center.y + radii.height * (sin1 - handle * cos1)),
              point(next));
        angle = next;
    }
}

PathElements cornersRectPath(const Rect& rect, CornerRadii radii, RoundedCornerStyle style) {
    PathElements path;
    const double limit = std::min(rect.width(), rect.height()) / 2;
    for (const double radius : {radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft})
        if (!std::isfinite(radius)) return path;
    if (rect.isEmpty()) return path;
    // How far along each edge a corner of the radius reaches.
    const bool continuous = style == RoundedCornerStyle::continuous;
    const auto reach = [&](double radius) {
        // Each radius is held on its own, so a large one doesn't shrink the others. In a 100 by 40
        // rectangle a radius of 30 becomes 20 while a radius of 5 stays 5.
        const double held = std::clamp(radius, 0.0, std::max(limit, 0.0));
        if (!continuous) return Size{held, held};
        return Size{std::min(held * continuousCornerReach, rect.width() / 2),
                    std::min(held * continuousCornerReach, rect.height() / 2)};
    };
    const Size topLeft = reach(radii.topLeft), topRight = reach(radii.topRight);
    const Size bottomRight = reach(radii.bottomRight), bottomLeft = reach(radii.bottomLeft);
    const double left = rect.minX(), top = rect.minY(), right = rect.maxX(), bottom = rect.maxY();
    move(path, at(left + topLeft.width, top));
    line(path, at(right - topRight.width, top));
    corner(path, at(right - topRight.width, top), at(right, top), at(right, top + topRight.height), style);
    line(path, at(right, bottom - bottomRight.height));
    corner(path, at(right, bottom - bottomRight.height), at(right, bottom),
           at(right - bottomRight.width, bottom), style);
    line(path, at(left + bottomLeft.width, bottom));
    corner(path, at(left + bottomLeft.width, bottom), at(left, bottom), at(left, bottom - bottomLeft.height),
           style);
    line(path, at(left, top + topLeft.height));
    corner(path, at(left, top + topLeft.height), at(left, top), at(left + topLeft.width, top), style);
    close(path, path.front().to);
    return path;
}

void appendTangentArc(PathElements& path, Point corner, Point to, double radius) {
    if (!openSubpath(path)) {
        move(path, at(corner.x, corner.y));
        return;
    }
    const PathPoint from = path.back().to;
    // Both vectors point away from the corner, so the angle between them is the one the arc has to
    // fit into.
    const double inX = from.x - corner.x, inY = from.y - corner.y;
    const double outX = to.x - corner.x, outY = to.y - corner.y;
    const double inLength = std::hypot(inX, inY), outLength = std::hypot(outX, outY);
    const double cross = inX * outY - inY * outX;
    // The cross product is the two lengths times the sine of the angle, so scaling the tolerance
    // by the lengths makes the test independent of the units. The negated comparisons also catch
    // NaN. Past this point the tangent and the bisector length can't be 0.
    if (!(radius > 0) || !(inLength > 0) || !(outLength > 0) ||
        std::abs(cross) < 1e-12 * inLength * outLength) {
        line(path, at(corner.x, corner.y));
        return;
    }
    // The half angle between the two lines at the corner.
    const double cosine = std::clamp((inX * outX + inY * outY) / (inLength * outLength), -1.0, 1.0);
    const double half = std::acos(cosine) / 2;
    // Distance from the corner to each tangent point. For a right angle and radius 10 it is 10,
    // with the centre 14.14 away; for 60 degrees it is 17.32, with the centre 20 away. It isn't
    // held to the length of either line, so a large radius can put the tangent points beyond them.
    const double reach = radius / std::tan(half);
    const Point start{corner.x + inX / inLength * reach, corner.y + inY / inLength * reach};
    const Point end{corner.x + outX / outLength * reach, corner.y + outY / outLength * reach};
    // The centre lies on the bisector, radius / sin(half) from the corner.
    const double bisectX = inX / inLength + outX / outLength, bisectY = inY / inLength + outY / outLength;
    const double bisectLength = std::hypot(bisectX, bisectY);
    const double distance = radius / std::sin(half);
    const Point center{corner.x + bisectX / bisectLength * distance,
                       corner.y + bisectY / bisectLength * distance};
    const double startAngle = std::atan2(start.y - center.y, start.x - center.x);
    double sweep = std::atan2(end.y - center.y, end.x - center.x) - startAngle;
    // Brings the sweep to half a turn at most, so that the arc takes the short way between the
    // tangent points. From 170 to -170 degrees the plain difference is -340, which becomes 20.
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    // The subpath is open here, so appendArc itself draws the line from the current point to the
    // first tangent point.
    appendArc(path, center, {radius, radius}, startAngle, sweep);
}

Rect controlBounds(const PathElements& path) {
    // Without any point the bounds would stay at their infinite starting values.
    if (path.empty()) return {};
    // The bounds start inside out, so the first point included sets all four.
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    const auto include = [&](PathPoint p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    for (const PathElement& element : path) {
        include(element.to);
        if (element.kind == PathElement::Kind::cubic) {
            include(element.control1);
            include(element.control2);
        }
    }
    return makeRect(minX, minY, maxX - minX, maxY - minY);
}

PathElements offsetPath(const PathElements& path, double dx, double dy) {
    PathElements moved = path;
    for (PathElement& element : moved) {
        element.to = {element.to.x + dx, element.to.y + dy};
        // The controls of other kinds stay zero, as PathElement states; shifting them would make
        // equal outlines compare as different.
        if (element.kind != PathElement::Kind::cubic) continue;
        element.control1 = {element.control1.x + dx, element.control1.y + dy};
        element.control2 = {element.control2.x + dx, element.control2.y + dy};
    }
    return moved;
}

} // namespace quorin::ui
