// Modifiers that leave the layout alone: layers, offsets, opacity, guides, identity and the
// environment.
#include "ui/ModifierNode.hpp"
#include "ui/View.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {

// The content decides the size; the secondary view is offered that size and aligned in it.
class LayerNode final : public ModifierNode {
  public:
    LayerNode(ViewNodePtr content, ViewNodePtr layer, Alignment alignment, bool behind)
        : ModifierNode(std::move(content)), layer(std::move(layer)), alignment(alignment), behind(behind) {}

    // The children in drawing order, so that hit testing finds the topmost last: a view behind
    // never takes a hit from the content in front of it.
    void placeChildren(Placed& self) const override {
        if (!behind) placeChild(self, child, self.frame);
        const Environment inner = childEnvironment(self.environment);
        // The layer may answer with a size other than the one offered. A larger one spills over
        // the content, and the parent never learns of it because sizeThatFits still asks the
        // content alone.
        const Size size = layer->sizeThatFits(ProposedSize::of(self.frame.size), inner);
        // Lines up the layer's guide with the same guide of the frame. With a guide in the middle
        // of both, a frame 100 wide and a layer 20 wide give 50 - 10 = 40; a layer 120 wide gives
        // -10 and sticks out on both sides.
        const double x = defaultGuide(alignment.horizontal, self.frame.size) -
                         guideValue(*layer, alignment.horizontal, size, inner);
        const double y = defaultGuide(alignment.vertical, self.frame.size) -
                         guideValue(*layer, alignment.vertical, size, inner);
        placeChild(self, layer, {{self.frame.minX() + x, self.frame.minY() + y}, size});
        if (behind) placeChild(self, child, self.frame);
    }

  private:
    ViewNodePtr layer;
    Alignment alignment;
    bool behind;
};

// Shifts the frame only when the child is placed. Measuring still goes to the child, so the parent
// reserves the unshifted space and the neighbours stay where they were.
class OffsetNode final : public ModifierNode {
  public:
    OffsetNode(ViewNodePtr child, double x, double y) : ModifierNode(std::move(child)), x(x), y(y) {}

    void placeChildren(Placed& self) const override { placeChild(self, child, self.frame.offsetBy(x, y)); }

  private:
    double x;
    double y;
};

// Changes drawing only: the children keep their unturned, unscaled frames in layout, and what they
// drew is wrapped in one command that transforms it as a whole.
class TransformNode final : public ModifierNode {
  public:
    TransformNode(ViewNodePtr child, double degrees, double scale, Point anchor)
        : ModifierNode(std::move(child)), degrees(degrees), scale(scale), anchor(anchor) {}

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList content;
        drawChildren(self, context, content);
        if (content.empty()) return;
        // With nothing to turn or scale, the commands go straight into the outer list, which saves
        // a nested list.
        if (degrees == 0 && scale == 1) return out.append(content);
        // The anchor is a fraction of the frame, not a distance. In a frame at (10, 20) of size
        // 100 by 40, the anchor (0.5, 0.5) becomes the point (60, 40).
        const Point at{self.frame.minX() + anchor.x * self.frame.width(),
                       self.frame.minY() + anchor.y * self.frame.height()};
        out.add(TransformCommand{
            {}, degrees, scale, scale, at, std::make_shared<const DisplayList>(std::move(content))});
    }

  private:
    double degrees;
    double scale;
    Point anchor;
};

// Hands a lowered opacity down to the children instead of fading a finished picture, so
// overlapping children show through each other unless a compositing group lies between.
class OpacityNode final : public ModifierNode {
  public:
    OpacityNode(ViewNodePtr child, double value) : ModifierNode(std::move(child)), value(value) {}

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        // Nested opacities multiply: 0.5 inside 0.5 reaches the children as 0.25. The clamp makes
        // a value such as 1.5 count as 1, so a child can't undo the fading around it.
        drawChildren(self, {context.opacity * std::clamp(value, 0.0, 1.0)}, out);
    }

  private:
    double value;
};

// Draws the children into a list of their own with a fresh context, then applies the incoming
// opacity once to the whole list. Passing the context on as well would fade the children twice.
class CompositingGroupNode final : public ModifierNode {
  public:
    using ModifierNode::ModifierNode;

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList flat;
        drawChildren(self, {}, flat);
        out.opacity(context.opacity, std::move(flat));
    }
};

// The children draw with the incoming context, so their opacity is already in the list and the
// command carries just the amount, which is passed on unclamped.
class BrightnessNode final : public ModifierNode {
  public:
    BrightnessNode(ViewNodePtr child, double amount) : ModifierNode(std::move(child)), amount(amount) {}

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList content;
        drawChildren(self, context, content);
        // Children that draw nothing leave no empty brightness command behind.
        if (content.empty()) return;
        out.add(BrightnessCommand{amount, std::make_shared<const DisplayList>(std::move(content))});
    }

  private:
    double amount;
};

// Overrides one guide of one axis. Guide is the axis type, and both explicitGuide overloads meet
// in answer, which forwards whatever it doesn't replace.
template <typename Guide> class AlignmentGuideNode final : public ModifierNode {
  public:
    AlignmentGuideNode(ViewNodePtr child, Guide guide, std::function<double(const ViewDimensions&)> value)
        : ModifierNode(std::move(child)), guide(guide), value(std::move(value)) {}

    std::optional<double> explicitGuide(VerticalAlignment asked, Size size,
                                        const Environment& environment) const override {
        return answer(asked, size, environment);
    }
    std::optional<double> explicitGuide(HorizontalAlignment asked, Size size,
                                        const Environment& environment) const override {
        return answer(asked, size, environment);
    }

  private:
    template <typename Asked>
    std::optional<double> answer(Asked asked, Size size, const Environment& environment) const {
        // Decided at compile time because guides of different axes are different types; a question
        // about the other axis compiles to the forwarding line alone.
        if constexpr (std::is_same_v<Asked, Guide>) {
            // The closure gets the dimensions of the child, not of this node, so it can read the
            // very guide it replaces, for instance to shift it, without being called again.
            if (asked == guide) return value(ViewDimensions(*child, size, childEnvironment(environment)));
        }
        return child->explicitGuide(asked, size, childEnvironment(environment));
    }

    Guide guide;
    std::function<double(const ViewDimensions&)> value;
};

// Serves both View::id and View::identifier. The flag picks which of the two questions gets the
// name; the other is answered with nothing and isn't passed on to the child.
class IdentityNode final : public ModifierNode {
  public:
    IdentityNode(ViewNodePtr child, std::string identity, bool explicitId)
        : ModifierNode(std::move(child)), name(std::move(identity)), explicitId(explicitId) {}

    std::optional<std::string> explicitIdentity() const override {
        return explicitId ? std::optional(name) : std::nullopt;
    }
    std::optional<std::string> identifier() const override {
        return explicitId ? std::nullopt : std::optional(name);
    }

  private:
    std::string name;
    bool explicitId;
};

// Replaces the child's priority rather than adding to it, so of two nested priorities the outer
// one counts.
class PriorityNode final : public ModifierNode {
  public:
    PriorityNode(ViewNodePtr child, double priority) : ModifierNode(std::move(child)), priority(priority) {}

    double layoutPriority() const override { return priority; }

  private:
    double priority;
};

// Measuring and guides in the base class go through childEnvironment, so this one override is
// enough for the child to see the changed values there.
class EnvironmentNode final : public ModifierNode {
  public:
    EnvironmentNode(ViewNodePtr child, std::function<void(Environment&)> change)
        : ModifierNode(std::move(child)), change(std::move(change)) {}

    // Works on a copy, so siblings and parents keep their values. The change runs anew each time
    // the child is measured or asked for a guide, so it should give the same result every time.
    // With nested modifiers the inner change runs last and wins: lineLimit(1) followed by
    // lineLimit(3) leaves 1.
    Environment childEnvironment(const Environment& environment) const override {
        Environment inner = environment;
        change(inner);
        return inner;
    }

  private:
    std::function<void(Environment&)> change;
};

} // namespace

// The receiver stays the main content that decides the size; true puts the other view first in
// drawing order.
View View::background(View behind, Alignment alignment) const {
    return View(std::make_shared<LayerNode>(content, behind.node(), alignment, true));
}

View View::overlay(View above, Alignment alignment) const {
    return View(std::make_shared<LayerNode>(content, above.node(), alignment, false));
}

View View::offset(double x, double y) const {
    return View(std::make_shared<OffsetNode>(content, x, y));
}

// The scale of 1 leaves pure rotation, just as scaleEffect passes 0 degrees; both turned and
// scaled means two nested nodes.
View View::rotationEffect(double degrees, Point anchor) const {
    return View(std::make_shared<TransformNode>(node(), degrees, 1, anchor));
}

View View::scaleEffect(double scale, Point anchor) const {
    return View(std::make_shared<TransformNode>(node(), 0, scale, anchor));
}

View View::opacity(double value) const {
    return View(std::make_shared<OpacityNode>(content, value));
}

View View::brightness(double amount) const {
    return View(std::make_shared<BrightnessNode>(content, amount));
}

View View::compositingGroup() const {
    return View(std::make_shared<CompositingGroupNode>(content));
}

View View::alignmentGuide(VerticalAlignment guide, std::function<double(const ViewDimensions&)> value) const {
    return View(std::make_shared<AlignmentGuideNode<VerticalAlignment>>(content, guide, std::move(value)));
}

View View::alignmentGuide(HorizontalAlignment guide,
                          std::function<double(const ViewDimensions&)> value) const {
    return View(std::make_shared<AlignmentGuideNode<HorizontalAlignment>>(content, guide, std::move(value)));
}

View View::id(std::string identity) const {
    return View(std::make_shared<IdentityNode>(content, std::move(identity), true));
}

View View::layoutPriority(double priority) const {
    return View(std::make_shared<PriorityNode>(content, priority));
}

View View::identifier(std::string name) const {
    return View(std::make_shared<IdentityNode>(content, std::move(name), false));
}

View View::environment(std::function<void(Environment&)> change) const {
    return View(std::make_shared<EnvironmentNode>(content, std::move(change)));
}

View View::colorScheme(ColorScheme scheme) const {
    // The value is captured by copy because the closure is stored in the node and runs long after
    // this call has returned.
    return environment([scheme](Environment& values) { values.colorScheme = scheme; });
}

View View::lineLimit(std::optional<int> lines) const {
    // An empty limit is written like any other value, so it also replaces a limit set further out.
    return environment([lines](Environment& values) { values.lineLimit = lines; });
}

View View::truncationMode(TruncationMode mode) const {
    return environment([mode](Environment& values) { values.truncationMode = mode; });
}

View View::multilineTextAlignment(HorizontalAlignment alignment) const {
    return environment([alignment](Environment& values) { values.multilineTextAlignment = alignment; });
}

} // namespace quorin::ui
