/*
 * Measuring and guide questions go to the single child under childEnvironment, and the child is
 * placed in the same frame, so a subclass overrides just the step it changes and otherwise answers
 * as the wrapped view would.
 */
#pragma once
// A view that wraps one child and by default passes layout, guides and drawing through.
#include "ui/ViewNode.hpp"

namespace quorin::ui {

class ModifierNode : public ViewNode {
  public:
    explicit ModifierNode(ViewNodePtr child) : child(std::move(child)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return child->sizeThatFits(proposal, childEnvironment(environment));
    }
    // The child takes the whole frame. A subclass can shift it here without touching sizeThatFits,
    // so the size seen by the parent stays the child's own.
    void placeChildren(Placed& self) const override { placeChild(self, child, self.frame); }
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return child->explicitGuide(guide, size, childEnvironment(environment));
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return child->explicitGuide(guide, size, childEnvironment(environment));
    }
    bool isSpacer() const override { return child->isSpacer(); }
    double layoutPriority() const override { return child->layoutPriority(); }

  protected:
    ViewNodePtr child;
};

} // namespace quorin::ui
