/*
 * Turns identifiers and points into host input, and brings the host up to date after its actions.
 * Lookups go through find, which asks the host for its tree and overlays, and the host rebuilds
 * those first if they are stale. Clicks, scrolls, keys and adjust actions end with an update, so
 * the next lookup sees their effect. Time is moved by hand, on the manual clock that the driver
 * shares with its host.
 */
#include "ui/ViewDriver.hpp"

#include <stdexcept>

namespace quorin::ui {

ViewDriver::ViewDriver(std::function<View()> body, Size size)
    : manual(std::make_shared<ManualTimerClock>()), viewHost(std::move(body), manual) {
    viewHost.setSize(size);
    viewHost.update();
}

// The main tree is searched before the overlays, so it wins when both hold the identifier.
std::pair<const Placed*, const Placed*> ViewDriver::find(const std::string& identifier) {
    const Placed& root = viewHost.tree();
    if (const Placed* found = root.find(identifier)) return {&root, found};
    for (const auto& [key, placed] : viewHost.overlays())
        if (const Placed* found = placed.find(identifier)) return {&placed, found};
    throw std::out_of_range("no view is marked " + identifier);
}

Rect ViewDriver::frameOf(const std::string& identifier) {
    return find(identifier).second->frame;
}

Accessibility ViewDriver::accessibility(const std::string& identifier) {
    const auto [root, view] = find(identifier);
    if (auto element = accessibilityOf(*root, *view)) return std::move(*element);
    throw std::out_of_range("nothing is read for " + identifier);
}

bool ViewDriver::increment(const std::string& identifier) {
    const Accessibility element = accessibility(identifier);
    if (!element.increment) return false;
    element.increment();
    viewHost.update();
    return true;
}

bool ViewDriver::decrement(const std::string& identifier) {
    const Accessibility element = accessibility(identifier);
    if (!element.decrement) return false;
    element.decrement();
    viewHost.update();
    return true;
}

bool ViewDriver::exists(const std::string& identifier) {
    try {
        frameOf(identifier);
        return true;
    } catch (const std::out_of_range&) {
        return false;
    }
}

void ViewDriver::click(const std::string& identifier) {
    // Kept as a plain point, because hover and press handlers may cause a rebuild; the press and
    // release land here even if the view has moved.
    const Point centre = frameOf(identifier).center();
    moveTo(centre);
    pressAt(centre);
    releaseAt(centre);
    viewHost.update();
}

bool ViewDriver::scroll(Point point, double dx, double dy) {
    viewHost.eventArriving(HostEvent::scroll);
    const bool used = viewHost.scrolled(point, dx, dy);
    viewHost.update();
    return used;
}

bool ViewDriver::key(unsigned key, KeyModifiers modifiers, bool repeat) {
    viewHost.eventArriving(HostEvent::key);
    const bool used = viewHost.keyPressed(KeyPress{key, {}, modifiers, repeat});
    viewHost.update();
    return used;
}

void ViewDriver::advance(double seconds) {
    // A live host updates as soon as something changes, before any time passes.
    viewHost.update();
    manual->advance(seconds);
    viewHost.update();
}

} // namespace quorin::ui
