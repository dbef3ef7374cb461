#pragma once
// A screensaver on a private bus under one of the names desktops use
// ("org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"), sending ActiveChanged.
#include "tests/support/BusService.hpp"

#include <string>

namespace quorin::testing {

class FakeScreenSaver {
  public:
    // owned false: the same signals from a connection that does not own the name.
    FakeScreenSaver(const std::string& address, std::string name, bool owned = true)
        : service(address), name(std::move(name)) {
        if (owned) service.own(this->name);
    }

    // Returns once the bus has routed every signal sent so far.
    void drain() { service.drain(); }

    void setActive(bool active) { send(g_variant_new("(b)", active)); }
    // Sends ActiveChanged with these parameters, right or wrong.
    void send(GVariant* parameters) { service.emit(path(), name, "ActiveChanged", parameters); }

  private:
    std::string path() const {
        std::string made = "/" + name;
        for (char& c : made)
            if (c == '.') c = '/';
        return made;
    }

    BusService service;
    std::string name;
};

} // namespace quorin::testing
