/*
 * Supplies the default behaviour of views and grows the tree of a layout pass. placeChild appends
 * a record to its parent and at once lets that child place its own children, so the tree is built
 * top down, with identity and environment derived from the record above. Drawing later walks the
 * same records in the order they were placed.
 */
#include "ui/ViewNode.hpp"

namespace quorin::ui {

// Tests the view itself before its children, so the outermost match wins. It compares
// identifier(), not the path in `identity`.
const Placed* Placed::find(std::string_view wanted) const {
    if (const auto own = view->identifier(); own && *own == wanted) return this;
    for (const Placed& child : children)
        if (const Placed* found = child.find(wanted)) return found;
    return nullptr;
}

void ViewNode::placeChildren(Placed&) const {}

void ViewNode::draw(const Placed& self, const DrawContext& context, DisplayList& out) const {
    drawChildren(self, context, out);
}

std::optional<double> ViewNode::explicitGuide(VerticalAlignment, Size, const Environment&) const {
    return std::nullopt;
}

std::optional<double> ViewNode::explicitGuide(HorizontalAlignment, Size, const Environment&) const {
    return std::nullopt;
}

double guideValue(const ViewNode& view, VerticalAlignment guide, Size size, const Environment& environment) {
    return view.explicitGuide(guide, size, environment).value_or(defaultGuide(guide, size));
}

double guideValue(const ViewNode& view, HorizontalAlignment guide, Size size,
                  const Environment& environment) {
    return view.explicitGuide(guide, size, environment).value_or(defaultGuide(guide, size));
}

Placed& placeChild(Placed& parent, const ViewNodePtr& child, const Rect& frame) {
    Placed placed;
    placed.view = child;
    // Without an explicit id the step is the child's index, read before the append: the third
    // child of "a" becomes "a/2".
    const std::string step = child->explicitIdentity().value_or(std::to_string(parent.children.size()));
    placed.identity = parent.identity + "/" + step;
    placed.frame = frame;
    placed.environment = parent.view->childEnvironment(parent.environment);
    // This reference points into the parent's vector, so placing another child in the same parent
    // may invalidate it.
    Placed& added = parent.children.emplace_back(std::move(placed));
    child->placeChildren(added);
    return added;
}

void drawChildren(const Placed& self, const DrawContext& context, DisplayList& out) {
    for (const Placed& child : self.children)
        child.view->draw(child, context, out);
}

} // namespace quorin::ui
