// Modifiers that draw their subtree through a shape or a paint: blur, clip and mask.
#include "ui/ModifierNode.hpp"
#include "ui/Shape.hpp"

namespace quorin::ui {

namespace {

// Takes over the list, which callers move in and must not use afterwards; the command then shares
// it read-only.
std::shared_ptr<const DisplayList> share(DisplayList content) {
    return std::make_shared<const DisplayList>(std::move(content));
}

// Collects the subtree in a list of its own first, so that the blur works on the drawn result as a
// whole and not on each command. The clip and mask nodes below follow the same pattern, and all
// three add no command when the subtree drew nothing.
class BlurNode final : public ModifierNode {
  public:
    BlurNode(ViewNodePtr child, double radius) : ModifierNode(std::move(child)), radius(radius) {}

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList content;
        drawChildren(self, context, content);
        if (content.empty()) return;
        out.add(BlurCommand{radius, share(std::move(content))});
    }

  private:
    double radius;
};

class ClipShapeNode final : public ModifierNode {
  public:
    ClipShapeNode(ViewNodePtr child, Shape shape) : ModifierNode(std::move(child)), shape(std::move(shape)) {}

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList content;
        drawChildren(self, context, content);
        if (content.empty()) return;
        // The outline is taken in this node's own frame, so it also cuts what children draw beyond
        // it.
        out.add(ShapeClipCommand{shape.outline(self.frame), share(std::move(content))});
    }

  private:
    Shape shape;
};

class MaskNode final : public ModifierNode {
  public:
    MaskNode(ViewNodePtr child, ShapeStyle style) : ModifierNode(std::move(child)), style(std::move(style)) {}

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        DisplayList content;
        drawChildren(self, context, content);
        if (content.empty()) return;
        // The paint spans the whole frame, as it does for a filled shape.
        out.add(MaskCommand{self.frame, resolve(style, self.frame, self.environment.foreground),
                            share(std::move(content))});
    }

  private:
    ShapeStyle style;
};

} // namespace

// Each modifier wraps the node so far, so order counts: blur then clip cuts the blurred picture
// with a sharp edge, clip then blur softens the cut.
View View::blur(double radius) const {
    return View(std::make_shared<BlurNode>(content, radius));
}

View View::clipShape(const Shape& shape) const {
    return View(std::make_shared<ClipShapeNode>(content, shape));
}

View View::mask(const ShapeStyle& style) const {
    return View(std::make_shared<MaskNode>(content, style));
}

} // namespace quorin::ui
