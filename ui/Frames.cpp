// Modifiers that change the size a view is offered or takes: frames, padding, fixed size.
#include "ui/MeasureCache.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/View.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {

// Where the child's guides meet the container's default guides.
Point alignedOffset(Size container, Size childSize, const ViewNode& child, Alignment alignment,
                    const Environment& environment) {
    // Each axis is the container's guide less the child's. With the container's guide at 50 and
    // the child's at 20, the child starts 30 in; a child larger than its container can get a
    // negative offset.
    return {defaultGuide(alignment.horizontal, container) -
                guideValue(child, alignment.horizontal, childSize, environment),
            defaultGuide(alignment.vertical, container) -
                guideValue(child, alignment.vertical, childSize, environment)};
}

// A modifier that puts its child at an aligned place inside its own frame.
class AligningNode : public ModifierNode {
  public:
    // Subclasses choose what the child is offered (childProposal) and what size the frame then
    // takes (ownSize); measuring, placing and guides are shared here.
    AligningNode(ViewNodePtr child, Alignment alignment)
        : ModifierNode(std::move(child)), alignment(alignment) {}

    // ownSize gets the proposal as the parent made it, not the one the child was measured with.
    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return ownSize(proposal, childSizeFor(childProposal(proposal), childEnvironment(environment)));
    }

    // Measures the child again from the frame actually given, which may differ from the size this
    // node asked for. The offset has to use that same child size, or the guides would not meet.
    void placeChildren(Placed& self) const override {
        const Environment inner = childEnvironment(self.environment);
        const Size childSize = childSizeFor(childProposal(ProposedSize::of(self.frame.size)), inner);
        const Point offset = alignedOffset(self.frame.size, childSize, *child, alignment, inner);
        placeChild(self, child, {{self.frame.minX() + offset.x, self.frame.minY() + offset.y}, childSize});
    }

    // The child reports its guide in its own coordinates, so the offset it would be placed at is
    // added: a guide at 12 in a child placed 30 down is at 42 here. Absent when the child sets
    // none, so a frame does not turn a default guide into an explicit one.
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        const Environment inner = childEnvironment(environment);
        const Size childSize = childSizeFor(childProposal(ProposedSize::of(size)), inner);
        const auto own = child->explicitGuide(guide, childSize, inner);
        if (!own) return std::nullopt;
        return *own + alignedOffset(size, childSize, *child, alignment, inner).y;
    }

    // As for the vertical guide, with the offset across. Both must measure the child just as
    // placeChildren does, or the reported guide would drift from where the child is drawn.
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        const Environment inner = childEnvironment(environment);
        const Size childSize = childSizeFor(childProposal(ProposedSize::of(size)), inner);
        const auto own = child->explicitGuide(guide, childSize, inner);
        if (!own) return std::nullopt;
        return *own + alignedOffset(size, childSize, *child, alignment, inner).x;
    }

  protected:
    // Called with the parent's proposal when measuring and with the final frame size when placing
    // or finding guides, so it has to make sense for both.
    virtual ProposedSize childProposal(ProposedSize proposal) const = 0;
    virtual Size ownSize(ProposedSize proposal, Size childSize) const = 0;

  private:
    // Expects the child's proposal and the child's environment; callers convert both first. The
    // cache is asked with the two together because the child's size depends on both.
    Size childSizeFor(ProposedSize proposal, const Environment& inner) const {
        return childSizes.get(proposal, inner, [&] { return child->sizeThatFits(proposal, inner); });
    }

    Alignment alignment;
    MeasureCache<Size> childSizes;
};

// A given side replaces both the offer and the result; a side left out passes the offer on and
// takes the child's size. With width 100 and no height, a child of 140 x 20 gives a frame of 100 x
// 20.
class FixedFrameNode final : public AligningNode {
  public:
    FixedFrameNode(ViewNodePtr child, std::optional<double> width, std::optional<double> height,
                   Alignment alignment)
        : AligningNode(std::move(child), alignment), width(width), height(height) {}

  private:
    ProposedSize childProposal(ProposedSize proposal) const override {
        return {width ? width : proposal.width, height ? height : proposal.height};
    }
    // The child's size does not count on a given side, so content that is too large spills out of
    // the frame instead of growing it.
    Size ownSize(ProposedSize, Size childSize) const override {
        return {width.value_or(childSize.width), height.value_or(childSize.height)};
    }

    std::optional<double> width;
    std::optional<double> height;
};

// Bounds the offer first, then picks a size from the child's answer and that bounded offer.
class FlexibleFrameNode final : public AligningNode {
  public:
    FlexibleFrameNode(ViewNodePtr child, const FrameLimits& limits)
        : AligningNode(std::move(child), limits.alignment), horizontal(limits.width),
          vertical(limits.height) {}

  private:
    ProposedSize childProposal(ProposedSize proposal) const override {
        return {horizontal.offer(proposal.width), vertical.offer(proposal.height)};
    }
    Size ownSize(ProposedSize proposal, Size childSize) const override {
        // The offer is bounded again because the proposal arrives unchanged. This also fills in
        // the ideal for an absent side: with ideal 200, most 300 and a child of 150 the frame is
        // 200, where the bare proposal would give 150.
        const ProposedSize offered = childProposal(proposal);
        return {horizontal.size(offered.width, childSize.width),
                vertical.size(offered.height, childSize.height)};
    }

    AxisLimits horizontal;
    AxisLimits vertical;
};

// Withholds the offer on the chosen axes, so the child picks its own size there. Placing withholds
// it too, so a smaller frame does not squeeze the child: it keeps its size and is centred over the
// frame.
class FixedSizeNode final : public AligningNode {
  public:
    FixedSizeNode(ViewNodePtr child, bool horizontal, bool vertical)
        : AligningNode(std::move(child), Alignment::center()), horizontal(horizontal), vertical(vertical) {}

  private:
    ProposedSize childProposal(ProposedSize proposal) const override {
        return {horizontal ? std::nullopt : proposal.width, vertical ? std::nullopt : proposal.height};
    }
    Size ownSize(ProposedSize, Size childSize) const override { return childSize; }

    bool horizontal;
    bool vertical;
};

// The insets alone decide where the child goes, so this needs no alignment. It keeps no sizes and
// measures the child on every call.
class PaddingNode final : public ModifierNode {
  public:
    PaddingNode(ViewNodePtr child, EdgeInsets insets) : ModifierNode(std::move(child)), insets(insets) {}

    // An offer of 100 with 10 on either side gives the child 80; if the child takes 60, the result
    // is 80. The insets are added back in full even when the offer was smaller than they are.
    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        const Size inner = child->sizeThatFits(shrunk(proposal), childEnvironment(environment));
        return {inner.width + insets.horizontal(), inner.height + insets.vertical()};
    }

    // The child gets the size it answers with, not the whole padded area; any space left over
    // falls on the trailing and bottom sides.
    void placeChildren(Placed& self) const override {
        const Size inner = child->sizeThatFits(shrunk(ProposedSize::of(self.frame.size)),
                                               childEnvironment(self.environment));
        placeChild(self, child,
                   {{self.frame.minX() + insets.leading, self.frame.minY() + insets.top}, inner});
    }

    // Only the top inset moves a vertical guide, since the child starts that far down; the bottom
    // inset has no effect.
    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        const auto own =
            child->explicitGuide(guide, innerSize(size, environment), childEnvironment(environment));
        return own ? std::optional(*own + insets.top) : std::nullopt;
    }

    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        const auto own =
            child->explicitGuide(guide, innerSize(size, environment), childEnvironment(environment));
        return own ? std::optional(*own + insets.leading) : std::nullopt;
    }

  private:
    // An absent side stays absent, so the child still chooses freely there. Insets larger than the
    // offer leave 0 rather than a negative offer.
    ProposedSize shrunk(ProposedSize proposal) const {
        const auto less = [](std::optional<double> side, double by) -> std::optional<double> {
            if (!side) return side;
            return std::max(*side - by, 0.0);
        };
        return {less(proposal.width, insets.horizontal()), less(proposal.height, insets.vertical())};
    }
    // The child's own answer, not the size less the insets, so that guides are asked for the size
    // placeChildren uses.
    Size innerSize(Size size, const Environment& environment) const {
        return child->sizeThatFits(shrunk(ProposedSize::of(size)), childEnvironment(environment));
    }

    EdgeInsets insets;
};

} // namespace

// The ideal stands in only for an absent offer. With neither, the result stays absent and the
// limits are not applied here. For limits 100 to 300, an offer of 50 becomes 100 and one of 500
// becomes 300.
std::optional<double> AxisLimits::offer(std::optional<double> proposed) const {
    std::optional<double> value = proposed ? proposed : ideal;
    if (!value) return value;
    if (least && *least > *value) value = least;
    // Checked last, so the upper limit wins if the two contradict each other.
    if (most && *most < *value) value = most;
    return value;
}

// A lower limit lets the frame shrink to the offer, and an upper limit lets it grow to it. With
// least 100 alone, a child of 250 offered 150 gives 150; with most 300 alone, a child of 80
// offered 200 gives 200. Without an offer the child's size is only clamped.
double AxisLimits::size(std::optional<double> offered, double childSize) const {
    double result = childSize;
    if (least) result = std::max(*least, std::min(result, offered.value_or(result)));
    if (most) result = std::min(*most, std::max(result, offered.value_or(result)));
    return result;
}

// Each modifier wraps the content in a new node and leaves this view as it was, so the order of
// calls matters: padding before a frame lies inside it, padding after lies outside.
View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    return View(std::make_shared<FixedFrameNode>(content, width, height, alignment));
}

View View::frame(const FrameLimits& limits) const {
    return View(std::make_shared<FlexibleFrameNode>(content, limits));
}

View View::padding(EdgeInsets insets) const {
    return View(std::make_shared<PaddingNode>(content, insets));
}

// With both flags false the proposal passes through unchanged.
View View::fixedSize(bool horizontal, bool vertical) const {
    return View(std::make_shared<FixedSizeNode>(content, horizontal, vertical));
}

} // namespace quorin::ui
