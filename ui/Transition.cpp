/*
 * Makes effects that wrap a view's drawing according to how far away it is, and a node that
 * applies them. Each transition holds an insertion and a removal effect; asymmetric and combined
 * build new pairs from the halves of existing ones. While the host reports a presence below 1, the
 * node draws its children into a separate list and passes it through the insertion effect.
 */
#include "ui/Transition.hpp"

#include "ui/HostContext.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {

std::shared_ptr<const DisplayList> shared(DisplayList content) {
    return std::make_shared<const DisplayList>(std::move(content));
}

// A zero shift hands the list back unwrapped, so a view in place gets no extra command.
DisplayList translated(double x, double y, DisplayList content) {
    DisplayList out;
    if (x == 0 && y == 0) return content;
    out.add(TransformCommand{{x, y}, 0, 1, 1, {}, shared(std::move(content))});
    return out;
}

} // namespace

Transition Transition::identity() {
    const auto none = [](double, const Rect&, const Rect&, DisplayList content) { return content; };
    return Transition(Effect(none), Effect(none));
}

Transition Transition::opacity() {
    const auto fade = [](double away, const Rect&, const Rect&, DisplayList content) {
        DisplayList out;
        // Clamped because an away outside 0 to 1 would otherwise give an opacity out of range.
        out.opacity(std::clamp(1 - away, 0.0, 1.0), std::move(content));
        return out;
    };
    return Transition(Effect(fade), Effect(fade));
}

Transition Transition::offset(double x, double y) {
    const auto shift = [x, y](double away, const Rect&, const Rect&, DisplayList content) {
        return translated(x * away, y * away, std::move(content));
    };
    return Transition(Effect(shift), Effect(shift));
}

Transition Transition::move(Edge edge) {
    const auto slide = [edge](double away, const Rect& frame, const Rect& container, DisplayList content) {
        double x = 0;
        double y = 0;
        // The distance takes the frame just past the edge: with y from 20 to 60 in a container
        // from 0 to 300, top gives -60 and bottom 280; half away, the shift is -30 or 140.
        switch (edge) {
        case Edge::top:
            y = container.minY() - frame.maxY();
            break;
        case Edge::bottom:
            y = container.maxY() - frame.minY();
            break;
        case Edge::leading:
            x = container.minX() - frame.maxX();
            break;
        case Edge::trailing:
            x = container.maxX() - frame.minX();
            break;
        }
        return translated(x * away, y * away, std::move(content));
    };
    return Transition(Effect(slide), Effect(slide));
}

Transition Transition::scale(double from, Point anchor) {
    const auto grow = [from, anchor](double away, const Rect& frame, const Rect&, DisplayList content) {
        // From 0.5, half away gives 0.75; in place the factor is 1 and the content stays
        // unwrapped.
        const double factor = 1 + (from - 1) * away;
        if (factor == 1) return content;
        DisplayList out;
        const Point at{frame.minX() + anchor.x * frame.width(), frame.minY() + anchor.y * frame.height()};
        out.add(TransformCommand{{}, 0, factor, factor, at, shared(std::move(content))});
        return out;
    };
    return Transition(Effect(grow), Effect(grow));
}

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal) {
    return Transition(insertion.insertion, removal.removal);
}

Transition Transition::combined(const Transition& other) const {
    const auto chain = [](Effect first, Effect second) -> Effect {
        // The second effect wraps the first one's output, but both measure against the same
        // untransformed frame.
        return [first, second](double away, const Rect& frame, const Rect& container, DisplayList content) {
            return second(away, frame, container, first(away, frame, container, std::move(content)));
        };
    };
    return Transition(chain(insertion, other.insertion), chain(removal, other.removal));
}

void TransitionNode::placeChildren(Placed& self) const {
    // The first layout that sees this identity starts its arrival.
    if (const auto& host = self.environment.host) {
        host->keepState(self.identity);
        host->presence(self.identity);
    }
    ModifierNode::placeChildren(self);
}

void TransitionNode::draw(const Placed& self, const DrawContext& context, DisplayList& out) const {
    const auto& host = self.environment.host;
    const double shown = host ? host->presence(self.identity) : 1;
    if (shown >= 1) return drawChildren(self, context, out);
    DisplayList content;
    drawChildren(self, context, content);
    // Presence 0.75 means 0.25 away. The host is non-null here, since without one shown is 1 and
    // the function has returned.
    out.append(own.inserting(1 - shown, self.frame, host->bounds, std::move(content)));
}

View transition(const View& view, const Transition& transition) {
    return View(std::make_shared<TransitionNode>(view.node(), transition));
}

} // namespace quorin::ui
