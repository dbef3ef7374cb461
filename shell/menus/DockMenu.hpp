#pragma once
// The launcher menu's own part, which docks show after the desktop entry's capture actions:
// the recent notes the pages reported and, with more than one place, a way to switch places.
// Built afresh from what stands when it is asked for.
#include "platform/TrayIcon.hpp"
#include "shell/DesktopState.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin::menus {

struct DockMenuSources {
    std::vector<RecentNote> recents;
    std::vector<std::string> placeIds;
    std::function<std::optional<std::string>(const std::string& place)> placeTitle;
    std::optional<std::string> currentPlace;
    std::function<void(const std::string& path, const std::optional<std::string>& place)> switchPlaceInPage;
    // Brings the application to the front.
    std::function<void()> activate;
};

inline constexpr std::size_t dockMenuRecents = 5;

std::vector<TrayMenuItem> dockMenu(const DockMenuSources& sources);

} // namespace quorin::menus
