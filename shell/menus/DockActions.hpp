#pragma once
// The launcher's own actions (the desktop entry's "Actions="): a new note, quick add and a new
// window. The recent notes and the places follow them in the launcher's quicklist (DockMenu).
#include "shell/menus/MainMenu.hpp"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace quorin::menus {

inline constexpr std::array<std::string_view, 3> dockActionNames{"new-note", "quick-add-task", "new-window"};

struct DockActions {
    MainMenu& menu;
    WindowManager& windows;
    // Brings the application to the front.
    std::function<void()> activate;
    // Shows the quick-add panel.
    std::function<void()> showQuickAdd;

    // Unknown names do nothing.
    void run(std::string_view name) const;
};

} // namespace quorin::menus
