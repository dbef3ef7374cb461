/*
 * Adapts a hand-written layout to a view node. The node wraps its children as subviews for each
 * call, lets the layout measure or place them, and places each child in the frame returned for it.
 */
#include "ui/CustomLayout.hpp"

namespace quorin::ui {

namespace {

class CustomLayoutNode final : public ViewNode {
  public:
    CustomLayoutNode(std::shared_ptr<const Layout> layout, std::vector<View> children)
        : layout(std::move(layout)) {
        for (const View& child : children)
            nodes.push_back(child.node());
    }

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return layout->sizeThatFits(proposal, subviews(environment));
    }

    void placeChildren(Placed& self) const override {
        // Kept in a local because the subviews hold a pointer to it while the layout runs.
        const Environment inner = childEnvironment(self.environment);
        // Frames match children by index. Surplus frames are ignored, and a child without one is
        // placed at the origin with an empty size.
        const auto frames =
            layout->placeSubviews(self.frame, ProposedSize::of(self.frame.size), subviews(inner));
        for (std::size_t index = 0; index < nodes.size(); ++index)
            placeChild(self, nodes[index],
                       index < frames.size() ? frames[index] : Rect{self.frame.origin, {}});
    }

  private:
    // The environment must outlive the result.
    std::vector<LayoutSubview> subviews(const Environment& environment) const {
        std::vector<LayoutSubview> result;
        for (const ViewNodePtr& node : nodes)
            result.emplace_back(node, environment);
        return result;
    }

    std::shared_ptr<const Layout> layout;
    std::vector<ViewNodePtr> nodes;
};

} // namespace

View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children) {
    return View(std::make_shared<CustomLayoutNode>(std::move(layout), std::move(children)));
}

} // namespace quorin::ui
