#pragma once
// Layouts written by hand: a layout sizes itself from what its subviews want for proposals of
// its choosing, then places each subview in a frame.
#include "ui/View.hpp"

#include <memory>
#include <vector>

namespace quorin::ui {

class LayoutSubview {
  public:
    LayoutSubview(ViewNodePtr node, const Environment& environment)
        : node(std::move(node)), environment(&environment) {}
    Size sizeThatFits(ProposedSize proposal) const { return node->sizeThatFits(proposal, *environment); }
    const ViewNodePtr& view() const { return node; }

  private:
    ViewNodePtr node;
    const Environment* environment;
};

class Layout {
  public:
    virtual ~Layout() = default;
    virtual Size sizeThatFits(ProposedSize proposal, const std::vector<LayoutSubview>& subviews) const = 0;
    // One frame per subview, in the coordinates of `bounds`; missing ones get an empty frame.
    virtual std::vector<Rect> placeSubviews(const Rect& bounds, ProposedSize proposal,
                                            const std::vector<LayoutSubview>& subviews) const = 0;
};

View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children);

} // namespace quorin::ui
