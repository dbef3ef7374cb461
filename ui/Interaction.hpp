#pragma once
// What a view does with the pointer and the keyboard: the handlers a view carries, and hit
// testing over a laid-out tree.
#include "ui/ModifierNode.hpp"
#include "ui/Shape.hpp"
#include "ui/ViewNode.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin::ui {

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;

    bool operator==(const KeyModifiers&) const = default;
};

// A key going down; `repeat` is set for the presses a held key repeats.
struct KeyPress {
    // The toolkit's key value (GDK_KEY_*).
    unsigned key = 0;
    // What the key types, if anything.
    std::string text;
    KeyModifiers modifiers;
    bool repeat = false;
};

struct DragValue {
    Point start;
    Point location;
    // The dragged view's frame, in the same coordinates.
    Rect frame;

    double width() const { return location.x - start.x; }
    double height() const { return location.y - start.y; }
};

// Every handler is optional; a view has the ones its modifiers gave it.
struct Handlers {
    std::function<void()> tap;
    // True when the pointer comes in, false when it leaves.
    std::function<void(bool)> hover;
    // True while a press that began here is held inside, false once it leaves or ends.
    std::function<void(bool)> press;
    // Returns whether the key was used; unused keys go on to the enclosing views.
    std::function<bool(const KeyPress&)> keyDown;
    // From the press on (no minimum distance), then on every move until the release.
    std::function<void(const DragValue&)> dragChanged;
    std::function<void(const DragValue&)> dragEnded;
    // Returns whether the scroll was used.
    std::function<bool(double dx, double dy)> scroll;
    // The middle button released over the view; the release then goes no further.
    std::function<void()> middleClick;
    std::function<void()> appear;
    std::function<void()> disappear;
    std::function<void(bool)> focusChange;
    // The width the view was laid out at, reported after the layout pass and only when changed.
    std::function<void(double)> widthChange;
    // The frame in the host's coordinates, reported likewise.
    std::function<void(Rect)> frameChange;
    bool focusable = false;
    // The area that takes hits, as placed in the view's frame; absent: what the subtree draws.
    std::optional<Shape> contentShape;
    // Off: neither the view nor anything in it takes hits, so they reach what lies below.
    bool hitTesting = true;
};

class HandlerNode final : public ModifierNode {
  public:
    HandlerNode(ViewNodePtr child, Handlers handlers)
        : ModifierNode(std::move(child)), own(std::move(handlers)) {}
    const Handlers& handlers() const { return own; }

  private:
    Handlers own;
};

// The handlers of a placed view, or nullptr when it has none.
const Handlers* handlersOf(const Placed& placed);

// The views under the point from the root down to the one that takes the hit, topmost first
// among siblings; empty when nothing takes it. Leaves take hits over their frame (spacers
// never), views with a content shape over that shape.
std::vector<const Placed*> hitTest(const Placed& root, Point point);

} // namespace quorin::ui
