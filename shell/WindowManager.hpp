#pragma once
// The owner of the main windows and of the table of every live web view of the application.
// It opens main windows on a page path of the current place, finds the one the user works in,
// brings it forward or navigates it, and forgets it when it closes. Navigations for a page
// that has not loaded yet wait and are delivered when it has. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WebView.hpp"
#include "platform/Window.hpp"
#include "shell/BootObject.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/ViewRole.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class MainWindowController;

// Makes a web view for a place and role with its boot record; the window provider answers
// the window that shows it (or none). The view loads nothing and sits in no window.
using MakeWebView = std::function<std::shared_ptr<QuorinWebView>(
    const std::optional<std::string>& place, ViewRole role, const Bootstrap& bootstrap,
    std::function<std::shared_ptr<Window>()> windowProvider)>;

class WindowManager {
  public:
    // What the window manager needs of the windowing system and the web host.
    struct Platform {
        RunLoop& loop;
        // A new, hidden main window of the main window's size.
        std::function<std::shared_ptr<Window>()> makeWindow;
        MakeWebView makeWebView;
        // Brings the application to the front.
        std::function<void()> activate;
        // The application's settings: the stored shell mode and autosaved window frames.
        Defaults& defaults;
    };

    WindowManager(Platform platform, ShellPlaces& places);
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Hooks; replaced by assignment, always read when used.
    std::function<std::optional<std::string>()> currentPlace;
    std::function<std::string(const std::optional<std::string>& place)> modeOf;
    std::function<Bootstrap(const std::optional<std::string>& place, ViewRole role)> bootstrapOf;
    std::function<void()> quickAdd;
    std::function<bool(MainWindowController&)> shouldClose;
    std::function<void()> openFirst;
    // Told with each main view whose page has loaded ("quorin.windows.mainLoaded").
    std::vector<std::function<void(const std::shared_ptr<QuorinWebView>&)>> mainLoaded;
    // Told with each view of any role whose page has loaded.
    std::vector<std::function<void(const std::shared_ptr<QuorinWebView>&)>> pageLoaded;

    // What happens to the main windows, for the parts that keep their frames and chrome.
    struct MainWindowEvents {
        // It became or stopped being active, or entered or left full screen.
        std::vector<std::function<void(MainWindowController&)>> stateChanged;
        // Its size or position changed.
        std::vector<std::function<void(MainWindowController&)>> frameChanged;
        // It is closing; it is still one of the main windows.
        std::vector<std::function<void(MainWindowController&)>> closing;
    };
    MainWindowEvents mainWindowEvents;

    std::shared_ptr<MainWindowController> openMain(const std::string& path);
    void showMain(const std::optional<std::string>& path = std::nullopt);
    std::shared_ptr<MainWindowController> frontMain() const;
    void closeMain(const MainWindowController& controller);
    void navigate(QuorinWebView& view, const std::string& path);
    void pageReady(QuorinWebView& view);
    Bootstrap defaultBootstrap(const std::optional<std::string>& place, ViewRole role) const;

    // Opening order.
    const std::vector<std::shared_ptr<MainWindowController>>& mains() const { return mainControllers; }
    // Front to back: a window moves to the front when it becomes active; new ones join at the back.
    std::vector<std::shared_ptr<MainWindowController>> frontToBack() const;
    // A main window became, or stopped being, the window the user works in.
    void windowActivated(const MainWindowController& controller, bool active);

    // The web view factory enters every view it makes; the table holds them weakly.
    void addView(const std::shared_ptr<QuorinWebView>& view);
    // The live views, in the order they were made.
    std::vector<std::shared_ptr<QuorinWebView>> views() const;
    // The application's view around a platform view; none for one the table does not hold.
    std::shared_ptr<QuorinWebView> viewOf(const WebView* view) const;

    const Platform& platform() const { return parts; }

  private:
    static void sendNavigate(const QuorinWebView& view, const std::string& path);

    Platform parts;
    ShellPlaces& places;
    std::vector<std::shared_ptr<MainWindowController>> mainControllers;
    std::vector<const MainWindowController*> order;
    std::vector<std::weak_ptr<QuorinWebView>> viewTable;
    std::map<const QuorinWebView*, std::vector<std::string>> pending;
};

} // namespace quorin
