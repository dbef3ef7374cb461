#pragma once
// What the shell's chrome wiring needs of parts that live elsewhere (menus, windows, panels,
// the status item, system search). Each is read when it is used; an empty one does nothing.
// Filled once at start-up.
#include "platform/Task.hpp"

#include <functional>
#include <string>

namespace quorin {

struct ChromeHooks {
    // The status item shows its icon (by the "menuBarIcon" setting), recent notes and text again.
    std::function<void()> refreshStatusItem;
    // The main menu shows the menu-bar note's shortcut again.
    std::function<void()> refreshMenuBarNoteKey;
    // The launcher's badge shows the unread counts again.
    std::function<void()> updateDockBadge;
    // Makes the menu-bar note's page when needed and shows or hides the note.
    std::function<void()> toggleMenuBarNote;
    // Deletes every system-search entry of a domain.
    std::function<Task<void>(std::string domain)> deleteSearchDomain;
};

} // namespace quorin
