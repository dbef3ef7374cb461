#pragma once
// The icon in the desktop's tray: a click opens or closes the menu-bar note (or shows the main
// window while no shell mode is chosen); its menu is the full status menu, built afresh each
// time it opens. Shown while the desktop setting "menuBarIcon" is on, never under the test
// harness. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/TrayIcon.hpp"
#include "shell/StatusMenu.hpp"

#include <functional>
#include <memory>

namespace quorin {

// The tray's form of the status menu: headers and status lines become disabled items.
std::vector<TrayMenuItem> trayMenu(const std::vector<StatusMenuItem>& menu);

class StatusItem {
  public:
    struct Platform {
        // The stored desktop settings and shell mode.
        Defaults& defaults;
        std::function<std::unique_ptr<TrayIcon>()> makeIcon;
        bool runningTests = false;
        // What the menu shows and what its items do, read when it opens.
        std::function<StatusMenuSources()> sources;
        // Opens or closes the menu-bar note, once a shell mode is chosen.
        std::function<void()> toggleMenuBarNote;
        std::function<void()> showMain;
    };

    explicit StatusItem(Platform platform) : parts(std::move(platform)) {}

    // Shows or removes the icon after the "menuBarIcon" setting.
    void refresh();
    // A left click on the icon.
    void clicked();
    std::vector<StatusMenuItem> buildMenu(bool compact) const;
    bool isShown() const { return icon != nullptr; }

  private:
    Platform parts;
    std::unique_ptr<TrayIcon> icon;
};

} // namespace quorin
