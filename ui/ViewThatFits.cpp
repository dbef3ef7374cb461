/*
 * Picks one view out of several by measuring them in order, and then behaves as that view. Sizing,
 * placement and the public index query share one selection routine, so they follow the same rule.
 * Nothing is remembered between calls: sizing chooses from the proposal, placement chooses again
 * from the frame.
 */
#include "ui/ViewThatFits.hpp"

#include "ui/ViewNode.hpp"

namespace quorin::ui {

namespace {

int chooseAmong(const std::vector<ViewNodePtr>& nodes, ProposedSize proposal, const Environment& environment,
                Axis axis) {
    if (nodes.empty()) return -1;
    const std::optional<double> offered = axis == Axis::horizontal ? proposal.width : proposal.height;
    // Only the tested axis is opened; the other keeps its offer, so wrapping text, say, is
    // measured against the real limit there.
    ProposedSize open = proposal;
    (axis == Axis::horizontal ? open.width : open.height) = std::nullopt;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // With no limit on the axis the first candidate wins unmeasured.
        if (!offered) return static_cast<int>(i);
        const Size ideal = nodes[i]->sizeThatFits(open, environment);
        // An exact fit counts. With ideal widths 150 and 80 and an offer of 100, index 1 is
        // chosen; an offer of 150 gives index 0.
        if ((axis == Axis::horizontal ? ideal.width : ideal.height) <= *offered) return static_cast<int>(i);
    }
    return static_cast<int>(nodes.size()) - 1;
}

class FitNode final : public ViewNode {
  public:
    FitNode(std::vector<ViewNodePtr> nodes, Axis axis) : nodes(std::move(nodes)), axis(axis) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        const int chosen = chooseAmong(nodes, proposal, environment, axis);
        if (chosen < 0) return {};
        return nodes[chosen]->sizeThatFits(proposal, environment);
    }

    void placeChildren(Placed& self) const override {
        // The frame stands in for the proposal here, so a frame smaller than the offer can lead to
        // a later candidate than the one sized.
        const int chosen = chooseAmong(nodes, ProposedSize::of(self.frame.size), self.environment, axis);
        if (chosen >= 0) placeChild(self, nodes[chosen], self.frame);
    }

  private:
    std::vector<ViewNodePtr> nodes;
    Axis axis;
};

std::vector<ViewNodePtr> nodesOf(const std::vector<View>& views) {
    std::vector<ViewNodePtr> nodes;
    for (const View& view : views)
        nodes.push_back(view.node());
    return nodes;
}

} // namespace

View ViewThatFits(std::vector<View> candidates, Axis axis) {
    return View(std::make_shared<FitNode>(nodesOf(candidates), axis));
}

int firstFitting(const std::vector<View>& candidates, ProposedSize proposal, const Environment& environment,
                 Axis axis) {
    return chooseAmong(nodesOf(candidates), proposal, environment, axis);
}

} // namespace quorin::ui
