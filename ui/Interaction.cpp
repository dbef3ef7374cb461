// The interaction modifiers of a view and hit testing.
#include "ui/Interaction.hpp"

#include "ui/CairoPath.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <algorithm>

namespace quorin::ui {

namespace {

// Turns off isEnabled for the subtree through the environment. The flag can only go from on to off
// on the way down, so disabled(false) inside disabled(true) stays disabled.
class EnabledNode final : public ModifierNode {
  public:
    EnabledNode(ViewNodePtr child, bool disabled) : ModifierNode(std::move(child)), disabled(disabled) {}

    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        inner.isEnabled = environment.isEnabled && !disabled;
        return inner;
    }

  private:
    bool disabled;
};

// The right and bottom edges are excluded, so a point on the border between two adjoining frames
// belongs to just one of them.
bool frameContains(const Rect& frame, Point point) {
    return point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() &&
           point.y < frame.maxY();
}

// Rounded rectangles are answered directly; free paths ask Cairo.
bool shapeContains(const Shape& shape, const Rect& frame, Point point) {
    const Outline outline = shape.outline(frame);
    // Settles points outside the bounds early, and lets the rounded case below look at the corners
    // alone.
    if (!frameContains(boundsOf(outline), point)) return false;
    if (const auto* rounded = std::get_if<RoundedRectOutline>(&outline)) {
        const Rect& rect = rounded->rect;
        // Limiting each radius to half the side keeps the lower bound of the clamps below from
        // passing the upper one.
        const double rx = std::min(rounded->cornerSize.width, rect.width() / 2);
        const double ry = std::min(rounded->cornerSize.height, rect.height() / 2);
        // Square corners: the bounds test has already answered, and the divisions below would be
        // by zero.
        if (!(rx > 0 && ry > 0)) return true;
        // The nearest point of the rectangle inset by the radii serves as the ellipse centre. In a
        // 100 by 40 rectangle at the origin with radii of 10, the point (2, 2) gets centre (10,
        // 10) and 0.64 + 0.64 = 1.28, outside; (50, 2) gets centre (50, 10) and 0.64, inside.
        const double cx = std::clamp(point.x, rect.minX() + rx, rect.maxX() - rx);
        const double cy = std::clamp(point.y, rect.minY() + ry, rect.maxY() - ry);
        const double dx = (point.x - cx) / rx;
        const double dy = (point.y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    }
    // Cairo needs some target for a context. One pixel is enough, since cairo_in_fill ignores the
    // surface's size and clip.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    appendPath(cr, std::get<PathElements>(outline));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

// Depth-first search that adds the view before trying its children and takes it off again if
// nothing inside is hit. On true the chain runs from the root to the hit view; on false it is as
// it was on entry.
bool collectHit(const Placed& placed, Point point, std::vector<const Placed*>& chain) {
    const Handlers* own = handlersOf(placed);
    if (own && !own->hitTesting) return false;
    // The shape limits the whole subtree: a child reaching outside it gets no hits there.
    if (own && own->contentShape && !shapeContains(*own->contentShape, placed.frame, point)) return false;
    chain.push_back(&placed);
    // Later siblings lie on top, so they are asked first.
    for (auto child = placed.children.rbegin(); child != placed.children.rend(); ++child)
        if (collectHit(*child, point, chain)) return true;
    // A container's own frame is not tested: children that overflow it can still be hit, and a
    // point that misses all of them passes through unless a content shape claims it.
    const bool leafHit =
        placed.children.empty() && !placed.view->isSpacer() && frameContains(placed.frame, point);
    if (leafHit || (own && own->contentShape)) return true;
    chain.pop_back();
    return false;
}

// Every call wraps the view in a new node instead of merging handlers, so a view with a tap and a
// hover modifier appears in the hit chain as two nested nodes, the last applied outermost.
View withHandlers(const View& view, const std::function<void(Handlers&)>& set) {
    Handlers handlers;
    set(handlers);
    return View(std::make_shared<HandlerNode>(view.node(), std::move(handlers)));
}

} // namespace

// Looks at this node only; handlers on a view further in are found on its own Placed.
const Handlers* handlersOf(const Placed& placed) {
    const auto* node = dynamic_cast<const HandlerNode*>(placed.view.get());
    return node ? &node->handlers() : nullptr;
}

// The pointers lead into the tree under root and are valid only as long as it is neither changed
// nor destroyed.
std::vector<const Placed*> hitTest(const Placed& root, Point point) {
    std::vector<const Placed*> chain;
    collectHit(root, point, chain);
    return chain;
}

View View::onTapGesture(std::function<void()> action, std::function<void(bool)> pressing) const {
    return withHandlers(*this, [&](Handlers& h) {
        h.tap = std::move(action);
        h.press = std::move(pressing);
    });
}

View View::onHover(std::function<void(bool)> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.hover = std::move(action); });
}

View View::onKeyDown(std::function<bool(const KeyPress&)> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.keyDown = std::move(action); });
}

View View::onDrag(std::function<void(const DragValue&)> changed,
                  std::function<void(const DragValue&)> ended) const {
    return withHandlers(*this, [&](Handlers& h) {
        h.dragChanged = std::move(changed);
        h.dragEnded = std::move(ended);
    });
}

View View::onScroll(std::function<bool(double, double)> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.scroll = std::move(action); });
}

View View::onMiddleClick(std::function<void()> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.middleClick = std::move(action); });
}

View View::onAppear(std::function<void()> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.appear = std::move(action); });
}

View View::onDisappear(std::function<void()> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.disappear = std::move(action); });
}

View View::focusable(std::function<void(bool)> onFocusChange) const {
    return withHandlers(*this, [&](Handlers& h) {
        h.focusChange = std::move(onFocusChange);
        // Set apart from the callback, so a view given an empty function is focusable too.
        h.focusable = true;
    });
}

View View::onFrameChange(std::function<void(Rect)> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.frameChange = std::move(action); });
}

View View::onWidthChange(std::function<void(double)> action) const {
    return withHandlers(*this, [&](Handlers& h) { h.widthChange = std::move(action); });
}

View View::contentShape(const Shape& shape) const {
    return withHandlers(*this, [&](Handlers& h) { h.contentShape = shape; });
}

// Passing true cannot reopen a subtree that an enclosing view has closed, because the search stops
// at the outer one first.
View View::allowsHitTesting(bool enabled) const {
    return withHandlers(*this, [&](Handlers& h) { h.hitTesting = enabled; });
}

// This changes the environment, not the handlers: hitTest does not read isEnabled, so a disabled
// view still takes the hit from what lies below it.
View View::disabled(bool value) const {
    return View(std::make_shared<EnabledNode>(node(), value));
}

} // namespace quorin::ui
