#pragma once
// Shows a view tree and makes it live, without any toolkit: builds it from its body when
// something it read changed, lays it out at the host's size, draws it with an overlay layer
// above, and dispatches pointer, key, scroll and focus events into it. The GTK host widget
// and the headless test driver both sit on it.
#include "ui/HostContext.hpp"
#include "ui/Interaction.hpp"
#include "ui/Observable.hpp"
#include "ui/Transition.hpp"
#include "ui/View.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorin::ui {

// What the toolkit tells a host's observers about before any view sees it.
enum class HostEvent { press, key, scroll, deactivated };

class ViewHost {
  public:
    ViewHost(std::function<View()> body, std::shared_ptr<TimerClock> clock);
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;
    ~ViewHost();

    void setSize(Size size);
    Size size() const { return area; }
    // The size the tree takes when offered nothing in particular.
    Size idealSize();
    // The host's own context replaces any in `environment`.
    void setEnvironment(Environment environment);
    const Environment& environment() const { return baseEnvironment; }
    // Called when the tree must be drawn again; the toolkit queues a draw.
    void setRedrawHandler(std::function<void()> handler) { onRedraw = std::move(handler); }

    bool needsUpdate() const { return stale; }
    // Builds and lays out again when needed; appearance, disappearance and width reports follow.
    void update();
    const Placed& tree();
    // The tree, the views leaving by their transitions, then the overlay layer.
    DisplayList draw();

    void pointerMoved(Point point);
    void pointerLeft();
    void pointerPressed(Point point);
    void pointerReleased(Point point);
    // Returns whether a view used it.
    bool scrolled(Point point, double dx, double dy);
    // The innermost view under the point that takes middle clicks runs its action; returns
    // whether one did, so that the release can be kept from the views below.
    bool middleReleased(Point point);
    // Tab and Shift+Tab move the focus; other keys go to the focused view, then outwards.
    bool keyPressed(const KeyPress& key);
    // The window gaining or losing the keyboard.
    void focusChanged(bool focused);

    // The toolkit tells of every press, key and scroll anywhere in the host, its live leaves
    // included, before dispatching it; observers such as a tooltip hear of it first.
    void eventArriving(HostEvent event);
    // The last mouse button held went up.
    void buttonsReleased() { buttonDown = false; }
    bool mouseButtonDown() const { return buttonDown; }
    using EventObserver = std::function<void(HostEvent)>;
    std::uint64_t observeEvents(EventObserver observer);
    void stopObserving(std::uint64_t token) { eventObservers.erase(token); }
    // The window becoming the active one or not: views read it as `controlActive`, and the
    // observers hear `deactivated`.
    void setActive(bool active);

    // A live widget takes animation frames from its display's frame clock: `request` asks for
    // ticks while something moves, and each tick calls frameTick. Without one, frames come from a
    // timer on the host's clock; either way animations read the time from that clock.
    void setFrameRequester(std::function<void()> request) { requestFrames = std::move(request); }
    // Asks for the next frame when the last drawing still moved; returns whether it did.
    bool frameTick();

    // The identity of the focused view, if any.
    const std::optional<std::string>& focusedIdentity() const { return focused; }
    // Gives the focus to a view, or takes it away, as a click or the toolkit's own focus would.
    void focus(std::optional<std::string> identity) { setFocus(std::move(identity)); }
    // Hears where the focus went once the views have, so that the toolkit can follow.
    void setFocusHandler(std::function<void(const std::optional<std::string>&)> handler) {
        onFocusMoved = std::move(handler);
    }

    // The overlay layer: views above everything, placed at their ideal size with their top left
    // corner at `origin`, moved back inside the host's area where they would stick out.
    void showOverlay(const std::string& key, View view, Point origin);
    void hideOverlay(const std::string& key);
    // Laid out overlays, by key.
    const std::map<std::string, Placed>& overlays();

    const std::shared_ptr<HostContext>& context() const { return shared; }

  private:
    struct Overlay {
        View view;
        Point origin;
    };
    struct Departing {
        Placed placed;
        Transition transition;
        Animation animation;
        double start = 0;
    };

    // Something other than a view's state changed: the whole tree is built again.
    void invalidate();
    void markStale();
    void rebuildTree(const std::optional<Animation>& animation);
    // Builds again only the stateful views that read what changed, where their sizes stay;
    // false, with the tree as it was, when a change would move views around them.
    bool rebuildReaders(const std::set<std::string, std::less<>>& readers,
                        const std::optional<Animation>& animation);
    static void keptStateOf(const Placed& placed, std::vector<std::string>& into);
    std::vector<const Placed*> hitChain(Point point);
    // By value: bringing the tree up to date may drop the state the identity was read from.
    const Placed* findIdentity(std::string identity);
    std::vector<const Placed*> pathTo(std::string identity);
    void refreshHover();
    // `before` were replaced by `after`; unless `wholeTree`, the rest of the tree stayed.
    void afterLayout(const std::vector<const Placed*>& before, const std::vector<const Placed*>& after,
                     const std::optional<Animation>& animation, bool wholeTree);
    void setFocus(std::optional<std::string> identity);
    void scheduleFrame();

    std::function<View()> body;
    std::shared_ptr<HostContext> shared;
    Environment baseEnvironment;
    Size area;
    bool stale = true;
    bool wholeTreeStale = true;
    std::function<void()> onRedraw;
    std::function<void(const std::optional<std::string>&)> onFocusMoved;
    std::function<void()> requestFrames;
    bool framesWanted = false;
    std::unique_ptr<Placed> root;
    std::map<std::string, Overlay> overlayViews;
    std::map<std::string, Placed> overlayTrees;
    ReadSubscription reads;
    std::vector<Departing> departing;

    std::optional<Point> pointer;
    std::vector<std::string> hovered;
    std::optional<std::string> pressTarget;
    bool pressInside = false;
    std::optional<std::string> dragTarget;
    Point dragStart;
    std::optional<std::string> focused;
    std::map<std::string, double> reportedWidths;
    std::map<std::string, Rect> reportedFrames;
    bool buttonDown = false;
    std::uint64_t nextObserver = 1;
    std::map<std::uint64_t, EventObserver> eventObservers;
    Timer frameTimer;
};

} // namespace quorin::ui
