#pragma once
// The menu items the shell carries out itself: settings, a new window, the capture surfaces,
// updates, printing and page zoom. The Dock menu and the status item reach them through the
// menu controller too. Main thread only.
#include "platform/Defaults.hpp"
#include "shell/PageChrome.hpp"
#include "shell/menus/PageZoom.hpp"

#include <functional>
#include <string>

namespace quorin::menus {

class AppActions {
  public:
    struct Parts {
        WindowManager& windows;
        PageChrome& chrome;
        PageZoom& zoom;
        // The stored shell mode.
        Defaults& defaults;
        // Brings the application to the front.
        std::function<void()> activate;
        // The platform's printing of a page.
        std::function<void(QuorinWebView& view)> printWebView;
    };

    explicit AppActions(Parts parts) : parts(std::move(parts)) {}

    // Hooks of the neighbouring parts; an action whose hook is not set does nothing.
    std::function<void()> checkUpdatesHook;
    std::function<void()> showQuickAdd;
    // Shows the menu-bar note (its page made first when needed).
    std::function<void()> showMenuBarNote;
    // Printing as another part does it (the desktop methods), in place of printWebView.
    std::function<void(const std::shared_ptr<QuorinWebView>& view)> printHook;

    // Unknown commands do nothing.
    void run(const std::string& command);

  private:
    Parts parts;
};

} // namespace quorin::menus
