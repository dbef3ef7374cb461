#pragma once
// The services the desktop router's own methods carry out: the global shortcut, system
// notifications and spelling. One set for the process; none of them when a test leaves it out.
#include "platform/Notifications.hpp"
#include "shell/HotKey.hpp"
#include "shell/SpellChecker.hpp"
#include "shell/places/PlacesState.hpp"

#include <functional>

namespace quorin {

struct DesktopServices {
    HotKey* hotKey = nullptr;
    // None under the test harness: the page's notifications post nothing.
    Notifications* notifications = nullptr;
    SpellChecker* spelling = nullptr;
    // Whether one of the program's windows is the one the user works in; unset: never.
    std::function<bool()> isActive = {};
    // The saved places as they stand, for the place line of a notification; unset: none.
    std::function<places::State()> savedPlaces = {};
};

} // namespace quorin
