#pragma once
// Drives a host the way a user would, without a display: finds views by their identifier and
// moves, presses and types at them, with time on a manual clock.
#include "ui/Accessibility.hpp"
#include "ui/ViewHost.hpp"

#include <memory>
#include <string>

namespace quorin::ui {

class ViewDriver {
  public:
    // The host is laid out at `size`.
    ViewDriver(std::function<View()> body, Size size);

    ViewHost& host() { return viewHost; }
    ManualTimerClock& clock() { return *manual; }

    // The frame of the first view with that identifier; throws std::out_of_range when none has it.
    Rect frameOf(const std::string& identifier);
    bool exists(const std::string& identifier);
    // How assistive technology reads the view with that identifier: the element it belongs to,
    // else the first inside it. Throws std::out_of_range when there is none.
    Accessibility accessibility(const std::string& identifier);
    // The element's adjust actions, then an update; false when it is not adjustable.
    bool increment(const std::string& identifier);
    bool decrement(const std::string& identifier);

    void hover(const std::string& identifier) { moveTo(frameOf(identifier).center()); }
    void moveTo(Point point) { viewHost.pointerMoved(point); }
    void leave() { viewHost.pointerLeft(); }
    // Observers hear of presses, keys and scrolls first, as the toolkit tells them.
    void pressAt(Point point) {
        viewHost.eventArriving(HostEvent::press);
        viewHost.pointerPressed(point);
    }
    void releaseAt(Point point) {
        viewHost.pointerReleased(point);
        viewHost.buttonsReleased();
    }
    bool scroll(Point point, double dx, double dy);
    // Presses and releases the middle button there; returns whether the release was used.
    bool middleClickAt(Point point) { return viewHost.middleReleased(point); }
    // Moves there, presses and releases at the centre.
    void click(const std::string& identifier);
    bool key(unsigned key, KeyModifiers modifiers = {}, bool repeat = false);
    // Brings the tree up to date, moves time on firing timers, and brings it up to date again.
    void advance(double seconds);

  private:
    // The view with that identifier and the tree it is in, in the tree or the overlays.
    std::pair<const Placed*, const Placed*> find(const std::string& identifier);

    std::shared_ptr<ManualTimerClock> manual;
    ViewHost viewHost;
};

} // namespace quorin::ui
