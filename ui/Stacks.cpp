// Horizontal, vertical and layered stacks, and spacers.
#include "ui/MeasureCache.hpp"
#include "ui/View.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorin::ui {

namespace {

// The default gap between neighbours in a linear stack, and also the default least length of a
// spacer.
constexpr double standardSpacing = 8;

// Stretches along the axis of the stack it stands in, which it learns from the environment that
// the stack passes to its children.
class SpacerNode final : public ViewNode {
  public:
    explicit SpacerNode(std::optional<double> minLength) : minLength(minLength.value_or(standardSpacing)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        const auto along = [&](std::optional<double> offered) {
            // With a least length of 8, an offer of 30 gives 30, while 0 or no offer gives 8. An
            // infinite offer is taken in full, which makes a spacer as flexible as can be, so it
            // is sized last within its priority.
            return std::max(minLength, offered.value_or(0));
        };
        const auto across = [&](std::optional<double> offered) { return offered.value_or(0); };
        // Zero across the axis, so that a spacer never makes its stack thicker.
        if (environment.stackAxis == Axis::horizontal) return {along(proposal.width), 0};
        if (environment.stackAxis == Axis::vertical) return {0, along(proposal.height)};
        // With no stack axis it takes the offer both ways, and the least length plays no part.
        return {across(proposal.width), across(proposal.height)};
    }

    bool isSpacer() const override { return true; }

  private:
    double minLength;
};

// Where a stack puts its children, relative to its own origin, and the size it takes.
struct Arrangement {
    // One frame for each child, in the order of the children; placeArranged pairs them by index.
    std::vector<Rect> frames;
    Size size;
};

// Places each child at its frame, given relative to the stack's origin.
void placeArranged(Placed& self, const std::vector<ViewNodePtr>& children, const std::vector<Rect>& frames) {
    for (std::size_t i = 0; i < children.size(); ++i)
        placeChild(self, children[i], frames[i].offsetBy(self.frame.minX(), self.frame.minY()));
}

// Both linear stacks: Main is the axis the children follow, Guide the cross-axis alignment.
template <Axis MainAxis, typename Guide> class LinearStackNode final : public ViewNode {
  public:
    LinearStackNode(std::vector<ViewNodePtr> children, Guide alignment, std::optional<double> spacing)
        : children(std::move(children)), alignment(alignment), spacing(spacing) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return arrange(proposal, childEnvironment(environment)).size;
    }

    void placeChildren(Placed& self) const override {
        // The children are arranged again for the size finally given, which may differ from the
        // size this stack asked for. The environment must be the children's own here as well as in
        // sizeThatFits, or spacers would measure along the wrong axis.
        placeArranged(self, children,
                      arrange(ProposedSize::of(self.frame.size), childEnvironment(self.environment)).frames);
    }

    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        // Replaces the axis of an outer stack, so a spacer follows the stack nearest to it.
        inner.stackAxis = MainAxis;
        return inner;
    }

    std::optional<double> explicitGuide(VerticalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return stackGuide(guide, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment guide, Size size,
                                        const Environment& environment) const override {
        return stackGuide(guide, size, environment);
    }

  private:
    static constexpr bool horizontal = MainAxis == Axis::horizontal;
    static double mainOf(Size size) { return horizontal ? size.width : size.height; }
    static double crossOf(Size size) { return horizontal ? size.height : size.width; }
    static ProposedSize propose(std::optional<double> main, std::optional<double> cross) {
        return horizontal ? ProposedSize{main, cross} : ProposedSize{cross, main};
    }

    // The index must have a child after it. A spacing given by the caller also applies beside
    // spacers; without one, text, spacer, text has gaps of 0 and 0, and the spacer's least length
    // keeps the texts apart.
    double gapAfter(std::size_t index) const {
        if (spacing) return *spacing;
        return children[index]->isSpacer() || children[index + 1]->isSpacer() ? 0 : standardSpacing;
    }

    // Children of higher priority are sized first, each group offered what is left less the
    // least the lower groups take; within a group the least flexible go first, each taking an
    // equal share of what the group has left.
    std::vector<Size> childSizes(ProposedSize proposal, const Environment& environment, double gaps) const {
        const std::optional<double> main = horizontal ? proposal.width : proposal.height;
        const std::optional<double> cross = horizontal ? proposal.height : proposal.width;
        std::vector<Size> sizes(children.size());
        // With no length to share out, each child is asked for its ideal length, and priorities do
        // not matter.
        if (!main) {
            for (std::size_t i = 0; i < children.size(); ++i)
                sizes[i] = children[i]->sizeThatFits(propose(std::nullopt, cross), environment);
            return sizes;
        }
        std::vector<double> least(children.size());
        std::vector<double> flexibility(children.size());
        std::vector<double> priority(children.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Offers of zero and of infinity show how far a child can stretch; the difference is
            // its flexibility.
            least[i] = mainOf(children[i]->sizeThatFits(propose(0.0, cross), environment));
            const double most = mainOf(children[i]->sizeThatFits(propose(infinity, cross), environment));
            const double range = most - least[i];
            // A child infinite at both ends gives infinity minus infinity, which is not a number.
            // It would break the ordering that the sort relies on, so it counts as fully flexible.
            flexibility[i] = std::isnan(range) ? infinity : range;
            priority[i] = children[i]->layoutPriority();
        }
        std::vector<std::size_t> order(children.size());
        std::iota(order.begin(), order.end(), 0);
        // The sort is stable, so children of equal priority and flexibility are served in their
        // own order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (priority[a] != priority[b]) return priority[a] > priority[b];
            return flexibility[a] < flexibility[b];
        });
        // For example, 300 with two gaps of 8 leaves 284 for three children of one priority: one
        // fixed at 40, one that takes up to 100 and one without limit. The first is offered 94.67
        // and takes 40, the second is offered 122 and takes 100, and the last gets the remaining
        // 144. Serving the least flexible first is what lets their unused share pass on to the
        // others.
        double remaining = std::max(*main - gaps, 0.0);
        for (std::size_t k = 0; k < order.size();) {
            const double group = priority[order[k]];
            std::size_t end = k;
            while (end < order.size() && priority[order[end]] == group)
                ++end;
            // With 200 left and lower groups that need at least 50, this group shares 150.
            // Whatever it does not use stays in remaining for the groups after it.
            double keptBack = 0;
            for (std::size_t j = end; j < order.size(); ++j)
                keptBack += least[order[j]];
            double available = std::max(remaining - keptBack, 0.0);
            for (; k < end; ++k) {
                const std::size_t i = order[k];
                // The divisor counts the children of the group not yet sized, this one included,
                // so it is at least 1.
                const double share = available / static_cast<double>(end - k);
                sizes[i] = children[i]->sizeThatFits(propose(share, cross), environment);
                // A child may take more than its share; stopping at zero keeps later offers from
                // turning negative.
                available = std::max(available - mainOf(sizes[i]), 0.0);
                remaining = std::max(remaining - mainOf(sizes[i]), 0.0);
            }
        }
        return sizes;
    }

    // Sizing, placing and baselines all come through here, and a parent stack asks the same child
    // several times with different offers. Without the cache that work would multiply with each
    // level of nesting. The environment passed in must already be the one for the children.
    Arrangement arrange(ProposedSize proposal, const Environment& environment) const {
        return measured.get(proposal, environment, [&] { return arrangeAnew(proposal, environment); });
    }

    Arrangement arrangeAnew(ProposedSize proposal, const Environment& environment) const {
        Arrangement result;
        // Returning early also protects the search for the largest guide below, which needs at
        // least one element.
        if (children.empty()) return result;
        double gaps = 0;
        for (std::size_t i = 0; i + 1 < children.size(); ++i)
            gaps += gapAfter(i);
        const std::vector<Size> sizes = childSizes(proposal, environment, gaps);
        std::vector<double> guides(children.size());
        for (std::size_t i = 0; i < children.size(); ++i)
            guides[i] = guideValue(*children[i], alignment, sizes[i], environment);
        // All guides are brought onto the one furthest from its child's edge. Centred heights of
        // 20 and 40 have guides 10 and 20, so the line is at 20 and the children start at 10 and
        // 0.
        const double line = *std::max_element(guides.begin(), guides.end());
        double along = 0;
        double crossExtent = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const double across = line - guides[i];
            const Point origin = horizontal ? Point{along, across} : Point{across, along};
            result.frames.push_back({origin, sizes[i]});
            // The extent can exceed the largest child: a height of 20 with its guide at 5 and a
            // height of 32 with its guide at 30 put the first child at 25 to 45, so the stack is
            // 45 high.
            crossExtent = std::max(crossExtent, across + crossOf(sizes[i]));
            // The last child adds no gap, so the final value is the length of the stack.
            along += mainOf(sizes[i]) + (i + 1 < children.size() ? gapAfter(i) : 0);
        }
        result.size = horizontal ? Size{along, crossExtent} : Size{crossExtent, along};
        return result;
    }

    // A stack's baseline is that of its first (or last) child that has one of its own.
    template <typename AnyGuide>
    std::optional<double> stackGuide(AnyGuide guide, Size size, const Environment& environment) const {
        // Decided at compile time, because the comparison with baselines below only fits vertical
        // guides. Horizontal guides get no value of their own from a stack.
        if constexpr (!std::is_same_v<AnyGuide, VerticalAlignment>) {
            return std::nullopt;
        } else {
            if (guide != VerticalAlignment::firstTextBaseline && guide != VerticalAlignment::lastTextBaseline)
                return std::nullopt;
            const Environment inner = childEnvironment(environment);
            // The children's frames depend on the size, so they are arranged for the size the
            // guide is asked for.
            const Arrangement arrangement = arrange(ProposedSize::of(size), inner);
            std::optional<double> result;
            for (std::size_t i = 0; i < children.size(); ++i) {
                const Rect& frame = arrangement.frames[i];
                const auto own = children[i]->explicitGuide(guide, frame.size, inner);
                if (!own) continue;
                // Moves the child's baseline into the stack's coordinates: a child at 28 with its
                // baseline at 12 gives 40.
                const double value = frame.minY() + *own;
                // First means the highest baseline and last the lowest, whatever the order of the
                // children, which matters when they stand side by side.
                if (!result)
                    result = value;
                else if (guide == VerticalAlignment::firstTextBaseline)
                    result = std::min(*result, value);
                else
                    result = std::max(*result, value);
            }
            // Still empty when no child has a baseline of its own.
            return result;
        }
    }

    std::vector<ViewNodePtr> children;
    Guide alignment;
    std::optional<double> spacing;
    MeasureCache<Arrangement> measured;
};

// Offers every child the whole proposal, with no sharing, and lines the children up on one
// horizontal and one vertical guide.
class ZStackNode final : public ViewNode {
  public:
    ZStackNode(std::vector<ViewNodePtr> children, Alignment alignment)
        : children(std::move(children)), alignment(alignment) {}

    Size sizeThatFits(ProposedSize proposal, const Environment& environment) const override {
        return arrange(proposal, childEnvironment(environment)).size;
    }

    void placeChildren(Placed& self) const override {
        placeArranged(self, children,
                      arrange(ProposedSize::of(self.frame.size), childEnvironment(self.environment)).frames);
    }

    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        // Clears the axis of an outer stack, so that a spacer in here takes the offer both ways
        // instead of following that axis.
        inner.stackAxis.reset();
        return inner;
    }

  private:
    Arrangement arrange(ProposedSize proposal, const Environment& environment) const {
        return measured.get(proposal, environment, [&] { return arrangeAnew(proposal, environment); });
    }

    Arrangement arrangeAnew(ProposedSize proposal, const Environment& environment) const {
        Arrangement result;
        if (children.empty()) return result;
        std::vector<Size> sizes;
        // Starting below every number lets a guide that is negative for all children still set the
        // line.
        double lineX = -infinity;
        double lineY = -infinity;
        for (const ViewNodePtr& child : children) {
            const Size size = child->sizeThatFits(proposal, environment);
            sizes.push_back(size);
            lineX = std::max(lineX, guideValue(*child, alignment.horizontal, size, environment));
            lineY = std::max(lineY, guideValue(*child, alignment.vertical, size, environment));
        }
        // Centred children of 100 by 50 and 40 by 20 put the lines at 50 and 25, so the first
        // starts at (0, 0) and the second at (30, 15).
        for (std::size_t i = 0; i < children.size(); ++i) {
            const double x = lineX - guideValue(*children[i], alignment.horizontal, sizes[i], environment);
            const double y = lineY - guideValue(*children[i], alignment.vertical, sizes[i], environment);
            result.frames.push_back({{x, y}, sizes[i]});
        }
        // The stack takes the box around all frames, which can be larger than any child: two
        // widths of 40 with guides at 0 and 40 lie side by side and make 80.
        double minX = infinity, minY = infinity, maxX = -infinity, maxY = -infinity;
        for (const Rect& frame : result.frames) {
            minX = std::min(minX, frame.minX());
            minY = std::min(minY, frame.minY());
            maxX = std::max(maxX, frame.maxX());
            maxY = std::max(maxY, frame.maxY());
        }
        for (Rect& frame : result.frames)
            frame = frame.offsetBy(-minX, -minY);
        result.size = {maxX - minX, maxY - minY};
        return result;
    }

    std::vector<ViewNodePtr> children;
    Alignment alignment;
    MeasureCache<Arrangement> measured;
};

// Keeps the order of the views, which sets the order along a linear stack.
std::vector<ViewNodePtr> nodesOf(const std::vector<View>& views) {
    std::vector<ViewNodePtr> nodes;
    for (const View& view : views)
        nodes.push_back(view.node());
    return nodes;
}

} // namespace

// The alignment works across the axis, so a horizontal stack takes a vertical one and a vertical
// stack a horizontal one.
View HStack(std::vector<View> children, VerticalAlignment alignment, std::optional<double> spacing) {
    return View(std::make_shared<LinearStackNode<Axis::horizontal, VerticalAlignment>>(nodesOf(children),
                                                                                       alignment, spacing));
}

View VStack(std::vector<View> children, HorizontalAlignment alignment, std::optional<double> spacing) {
    return View(std::make_shared<LinearStackNode<Axis::vertical, HorizontalAlignment>>(nodesOf(children),
                                                                                       alignment, spacing));
}

View ZStack(std::vector<View> children, Alignment alignment) {
    return View(std::make_shared<ZStackNode>(nodesOf(children), alignment));
}

View Spacer(std::optional<double> minLength) {
    return View(std::make_shared<SpacerNode>(minLength));
}

} // namespace quorin::ui
