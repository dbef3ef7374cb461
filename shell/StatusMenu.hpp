#pragma once
// The status item's menu as data: capture actions, the recent notes the page reported, its
// sync status, the places and the application's commands. The full form is the tray icon's
// menu; the compact form serves the menu-bar note's own menu. Rebuilt each time it opens.
#include "shell/DesktopState.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct StatusMenuItem {
    enum class Kind { action, separator, header, submenu, status };

    Kind kind = Kind::action;
    std::string title = {};
    // A second line some hosts show; empty for none.
    std::string subtitle = {};
    // An accelerator such as "Ctrl+1"; hosts that show keys show it.
    std::string key = {};
    // A themed icon name; empty for none.
    std::string icon = {};
    bool enabled = true;
    bool checked = false;
    std::function<void()> run = {};
    std::vector<StatusMenuItem> children = {};
};

// "error", "attention", "offline", "working" or "saved", by the words the text holds.
std::string_view syncStatusWord(std::string_view text);
// The themed icon of the status dot for a status word.
std::string_view syncStatusIcon(std::string_view word);

// What the menu shows and what its items do.
struct StatusMenuSources {
    std::vector<RecentNote> recents;
    std::string statusText;
    std::vector<std::string> placeIds;
    std::function<std::optional<std::string>(const std::string& place)> placeTitle;
    std::optional<std::string> currentPlace;
    // The quick-add shortcut as written in the settings; empty for none.
    std::string shortcut;

    // Shows (not toggles) the menu-bar note, or the main window while no mode is chosen.
    std::function<void()> showMenuBarNote;
    std::function<void()> hideMenuBarNote;
    std::function<void()> quickAdd;
    // Runs a main menu command by its id.
    std::function<void(const std::string& id)> perform;
    std::function<void(const std::string& path, const std::optional<std::string>& place)> switchPlaceInPage;
    std::function<void(const std::optional<std::string>& path)> showMain;
    std::function<void()> activate;
    std::function<void()> quit;
};

inline constexpr std::size_t statusMenuRecents = 8;

std::vector<StatusMenuItem> buildStatusMenu(const StatusMenuSources& sources, bool compact);

} // namespace quorin
