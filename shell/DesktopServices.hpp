#pragma once
// The services the desktop router's own methods carry out: the global shortcut, system
// notifications and spelling. One set for the process; none of them when a test leaves it out.
#include "platform/Notifications.hpp"
#include "shell/HotKey.hpp"
#include "shell/SpellChecker.hpp"

namespace quorin {

struct DesktopServices {
    HotKey* hotKey = nullptr;
    // None under the test harness: the page's notifications post nothing.
    Notifications* notifications = nullptr;
    SpellChecker* spelling = nullptr;
};

} // namespace quorin
