#pragma once
// The shell's parts meet here rather than calling each other: at start-up the chrome wiring
// fills the hooks the window manager and the launch offer, applies the stored desktop settings
// as the first launch step, and keeps the status item, the menu's shortcut and the badge in
// step with the settings and the places. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/RunLoop.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/ChromeHooks.hpp"
#include "shell/DesktopSettings.hpp"
#include "shell/DesktopState.hpp"
#include "shell/HotKey.hpp"
#include "shell/WindowManager.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// The web application's script that reports a page's chrome to the menus.
inline constexpr std::string_view chromePageScript = "chrome-page";

class ShellChrome {
  public:
    struct Parts {
        RunLoop& loop;
        AppDelegate& delegate;
        WindowManager& windows;
        DesktopState& state;
        // The stored settings and shell mode; the search markers.
        Defaults& defaults;
        HotKey& hotKey;
        // Told after every switch of places.
        std::vector<std::function<void(const std::optional<std::string>&)>>& placesSwitched;
        // Switches the login item; returns at once.
        std::function<void(bool on)> setOpenAtLogin;
        // The custom data folder's tag, part of the search domains.
        std::optional<std::string> dataFolderTag;
        // The page scripts every later web view gets with its bridge, by resource name.
        std::vector<std::string>& pageScriptNames;
    };

    explicit ShellChrome(Parts parts);
    ShellChrome(const ShellChrome&) = delete;
    ShellChrome& operator=(const ShellChrome&) = delete;

    // Filled by the parts built elsewhere before install.
    ChromeHooks hooks;

    // Once, before launching finishes: the page script that reports the page's chrome, the hot
    // key's action, the window manager's hooks, the launch step in front of the others, the place-switch
    // handler, and the refreshes that follow what the pages report.
    void install();
    // The settings in force from now on, against the ones before (none at launch).
    void apply(const DesktopSettings& next, const std::optional<DesktopSettings>& old);
    // What a press of the global shortcut does: before a mode is chosen the main window comes
    // up; afterwards the menu-bar note toggles.
    void hotKeyAction();

  private:
    Task<bool> launchStep();
    void placesSwitched();
    void refresh() const;

    Parts parts;
};

} // namespace quorin
