#pragma once
// How a view comes in when it is inserted and goes when it is removed, inside an animation.
#include "ui/DisplayList.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/View.hpp"

#include <functional>
#include <memory>

namespace quorin::ui {

enum class Edge { top, leading, bottom, trailing };

class Transition {
  public:
    // Wraps the drawing of a view `away` of the way out (0: in place, 1: fully away); the
    // container is the host's area.
    using Effect = std::function<DisplayList(double away, const Rect& frame, const Rect& container,
                                             DisplayList content)>;

    static Transition identity();
    static Transition opacity();
    static Transition offset(double x, double y);
    // From just outside the container's edge.
    static Transition move(Edge edge);
    // Grows from `from` about the anchor, a point in the frame as fractions of its size.
    static Transition scale(double from, Point anchor = {0.5, 0.5});
    static Transition asymmetric(const Transition& insertion, const Transition& removal);
    Transition combined(const Transition& other) const;

    DisplayList inserting(double away, const Rect& frame, const Rect& container, DisplayList content) const {
        return insertion(away, frame, container, std::move(content));
    }
    DisplayList removing(double away, const Rect& frame, const Rect& container, DisplayList content) const {
        return removal(away, frame, container, std::move(content));
    }

  private:
    Transition(Effect insertion, Effect removal)
        : insertion(std::move(insertion)), removal(std::move(removal)) {}

    Effect insertion;
    Effect removal;
};

// A view that carries a transition: inserted inside an animation it comes in by it, removed
// inside one it goes out by it. Outside an animation it simply appears and goes.
class TransitionNode final : public ModifierNode {
  public:
    TransitionNode(ViewNodePtr child, Transition transition)
        : ModifierNode(std::move(child)), own(std::move(transition)) {}

    const Transition& transition() const { return own; }
    void placeChildren(Placed& self) const override;
    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override;

  private:
    Transition own;
};

View transition(const View& view, const Transition& transition);

} // namespace quorin::ui
