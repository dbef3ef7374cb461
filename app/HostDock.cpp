// The launcher's quicklist: the recent notes and the places, built afresh whenever either
// changes so that docks which keep the menu show the current one. Served with the other
// services once launching has finished, when the places can answer (never under the test
// harness, whose programs share one session bus).
#include "app/Host.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/menus/DockMenu.hpp"

namespace quorin {

void Host::wireDock() {
    auto build = [this] {
        return menus::dockMenu({
            .recents = desktopState.statusRecents,
            .placeIds = pageChrome->placeIds(),
            .placeTitle = [this](const std::string& place) { return pageChrome->placeTitle(place); },
            .currentPlace = windows->currentPlace(),
            .switchPlaceInPage =
                [this](const std::string& path, const std::optional<std::string>& place) {
                    pageChrome->switchPlaceInPage(path, place);
                },
            .activate = desktopState.activate,
        });
    };
    delegate->startServices.push_back([this, build] { launcherEntry->serveMenu(build); });
    desktopState.recentsChanged.push_back([this] { launcherEntry->menuChanged(); });
    places->switched.push_back([this](const std::optional<std::string>&) { launcherEntry->menuChanged(); });
    places->listChanged.push_back([this] { launcherEntry->menuChanged(); });
}

} // namespace quorin
