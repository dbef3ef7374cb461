#include "ui/ViewDriver.hpp"

#include <stdexcept>

namespace quorin::ui {

ViewDriver::ViewDriver(std::function<View()> body, Size size)
    : manual(std::make_shared<ManualTimerClock>()), viewHost(std::move(body), manual) {
    viewHost.setSize(size);
    viewHost.update();
}

Rect ViewDriver::frameOf(const std::string& identifier) {
    if (const Placed* found = viewHost.tree().find(identifier)) return found->frame;
    for (const auto& [key, placed] : viewHost.overlays())
        if (const Placed* found = placed.find(identifier)) return found->frame;
    throw std::out_of_range("no view is marked " + identifier);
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
