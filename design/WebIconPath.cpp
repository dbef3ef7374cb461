/*
 * Turns icon nodes into move, line, cubic and close elements. addNode sends each node to the
 * helper for its kind, buildIconPath runs that over an icon's node list, and the cache keeps the
 * result for webIconPath to share. The helpers only append, so one outline can gather many nodes,
 * and each shape begins with its own move.
 */
#include "design/WebIconPath.hpp"

#include "design/SvgPathData.hpp"

#include <algorithm>

namespace quorin {
namespace {

// Control distance of a cubic quarter ellipse, as a fraction of the radius.
constexpr double kappa = 0.5522847498307936;

void moveTo(ui::PathElements& path, ui::PathPoint to) {
    path.push_back({ui::PathElement::Kind::move, to, {}, {}});
}
void lineTo(ui::PathElements& path, ui::PathPoint to) {
    path.push_back({ui::PathElement::Kind::line, to, {}, {}});
}
// The arguments follow drawing order, but the element stores the end point first.
void cubicTo(ui::PathElements& path, ui::PathPoint c1, ui::PathPoint c2, ui::PathPoint to) {
    path.push_back({ui::PathElement::Kind::cubic, to, c1, c2});
}
// The close element carries the subpath's start, so callers must pass the same point they moved
// to.
void close(ui::PathElements& path, ui::PathPoint start) {
    path.push_back({ui::PathElement::Kind::close, start, {}, {}});
}

// Four quarter curves from the rightmost point through bottom, left and top, which is clockwise on
// screen as y grows downward. With both radii 10 the control points lie about 5.52 from the axis
// points.
void addEllipse(ui::PathElements& path, double cx, double cy, double rx, double ry) {
    const double kx = kappa * rx;
    const double ky = kappa * ry;
    const ui::PathPoint start{cx + rx, cy};
    moveTo(path, start);
    cubicTo(path, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    cubicTo(path, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    cubicTo(path, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    cubicTo(path, {cx + kx, cy - ry}, {cx + rx, cy - ky}, start);
    close(path, start);
}

void addRect(ui::PathElements& path, const WebIconNode::Rect& r) {
    const double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    // Plain corners need both radii to be zero or less. With just one positive the longer branch
    // runs, and its corner curves collapse onto the edges.
    if (!(r.rx > 0 || r.ry > 0)) {
        moveTo(path, {left, top});
        lineTo(path, {right, top});
        lineTo(path, {right, bottom});
        lineTo(path, {left, bottom});
        close(path, {left, top});
        return;
    }
    // Corners never exceed half a side, and a negative radius or side rounds nothing.
    const double cw = std::max(0.0, std::min(r.width * 0.5, r.rx));
    // A side of 10 with a radius of 8 is held to 5, so the straight piece on that side shrinks to
    // nothing instead of running backwards.
    const double ch = std::max(0.0, std::min(r.height * 0.5, r.ry));
    const double kx = kappa * cw;
    const double ky = kappa * ch;
    const ui::PathPoint start{left + cw, top};
    moveTo(path, start);
    lineTo(path, {right - cw, top});
    cubicTo(path, {right - cw + kx, top}, {right, top + ch - ky}, {right, top + ch});
    lineTo(path, {right, bottom - ch});
    cubicTo(path, {right, bottom - ch + ky}, {right - cw + kx, bottom}, {right - cw, bottom});
    lineTo(path, {left + cw, bottom});
    cubicTo(path, {left + cw - kx, bottom}, {left, bottom - ch + ky}, {left, bottom - ch});
    lineTo(path, {left, top + ch});
    cubicTo(path, {left, top + ch - ky}, {left + cw - kx, top}, start);
    close(path, start);
}

// Fewer than two numbers add nothing at all, not even a move.
void addPoints(ui::PathElements& path, std::string_view text, bool closed) {
    const auto numbers = parsePoints(text);
    if (numbers.size() < 2) return;
    const ui::PathPoint start{numbers[0], numbers[1]};
    moveTo(path, start);
    // Takes whole pairs only: from 0 0 10 0 5 come a move to (0, 0) and a line to (10, 0), and the
    // last 5 is dropped.
    for (std::size_t i = 2; i + 1 < numbers.size(); i += 2)
        lineTo(path, {numbers[i], numbers[i + 1]});
    if (closed) close(path, start);
}

// Joins the lambdas into one callable with an overload per node kind. std::visit must be able to
// call it for every alternative, so a new kind without a handler does not compile.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

void addNode(const WebIconNode& node, ui::PathElements& path) {
    std::visit(Overloaded{
                   [&](const WebIconNode::Path& p) { addSVGPathData(p.data, path); },
                   [&](const WebIconNode::Circle& c) { addEllipse(path, c.cx, c.cy, c.r, c.r); },
                   [&](const WebIconNode::Ellipse& e) { addEllipse(path, e.cx, e.cy, e.rx, e.ry); },
                   [&](const WebIconNode::Rect& r) { addRect(path, r); },
                   [&](const WebIconNode::Line& l) {
                       moveTo(path, {l.x1, l.y1});
                       lineTo(path, {l.x2, l.y2});
                   },
                   [&](const WebIconNode::Polyline& p) { addPoints(path, p.points, false); },
                   [&](const WebIconNode::Polygon& p) { addPoints(path, p.points, true); },
               },
               node.shape);
}

// Makes a fresh outline on each call; drawing code should go through webIconPath, which reuses it.
ui::PathElements buildIconPath(WebIcon icon) {
    ui::PathElements path;
    for (const auto& node : nodes(icon))
        addNode(node, path);
    return path;
}

std::shared_ptr<const ui::PathElements> WebIconPathCache::path(WebIcon icon) {
    const std::lock_guard lock(mutex_);
    auto& entry = paths_[static_cast<std::size_t>(icon)];
    // The entry is set only after the build succeeds, so if building throws, the lock is released
    // and the next request tries again.
    if (!entry) entry = std::make_shared<const ui::PathElements>(buildIconPath(icon));
    // The caller gets shared ownership of a const outline, so it can be read after the lock is
    // gone.
    return entry;
}

std::shared_ptr<const ui::PathElements> webIconPath(WebIcon icon) {
    // The language makes this initialisation thread-safe, so the first calls may come from several
    // threads.
    static WebIconPathCache cache;
    return cache.path(icon);
}

} // namespace quorin
