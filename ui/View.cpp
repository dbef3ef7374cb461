// Leaf views, and laying out and drawing a whole tree.
#include "ui/View.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::ui {

namespace {

class ColorNode final : public ViewNode {
  public:
    explicit ColorNode(const Color& color) : color(color) {}

    Size sizeThatFits(ProposedSize proposal, const Environment&) const override {
        // Takes any offer, even an infinite one; the ideal of a colour is 10 by 10.
        const auto side = [](std::optional<double> offered) {
            // A negative offer becomes 0, while infinity stays infinite.
            return offered ? std::max(*offered, 0.0) : 10.0;
        };
        return {side(proposal.width), side(proposal.height)};
    }

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList fill;
        fill.fill(self.frame, color);
        // The context's opacity is applied here, around the fill, so the stored colour stays
        // unchanged.
        out.opacity(context.opacity, std::move(fill));
    }

  private:
    Color color;
};

class EmptyNode final : public ViewNode {
  public:
    // Takes the same default size whatever is offered.
    Size sizeThatFits(ProposedSize, const Environment&) const override { return {}; }
};

} // namespace

View ColorView(const Color& color) {
    return View(std::make_shared<ColorNode>(color));
}

View EmptyView() {
    return View(std::make_shared<EmptyNode>());
}

// Sizes the root from the proposal first, then calls placeChildren, which therefore finds view,
// environment and frame already set. The root keeps the resulting size, not the proposal.
Placed layout(const View& view, ProposedSize proposal, const Environment& environment) {
    Placed root;
    root.view = view.node();
    root.environment = environment;
    root.frame = {{}, view.node()->sizeThatFits(proposal, environment)};
    view.node()->placeChildren(root);
    return root;
}

// Starts from a default DrawContext and gathers the tree into one list. The root's view must be
// set, as layout does, because it is followed unchecked.
DisplayList draw(const Placed& root) {
    DisplayList list;
    root.view->draw(root, {}, list);
    return list;
}

} // namespace quorin::ui
