#pragma once
// One main window: it shows the whole web application for one place. It makes the window and
// the page's web view, places the window, loads the page, and lets a page that goes away (the
// window closes or switches place) hear a page-hide event first. Main thread only.
#include "platform/RunLoop.hpp"
#include "platform/Window.hpp"
#include "shell/QuorinWebView.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class WindowManager;

// Run in a page about to be closed, replaced or quit, as an async function.
inline constexpr std::string_view pageHideScript =
    "window.dispatchEvent(new Event('pagehide')); await new Promise((r) => setTimeout(r, 250));";
// How long a closing or replaced page may take to hear it.
inline constexpr std::chrono::milliseconds pageHideGrace{1000};

class MainWindowController : public std::enable_shared_from_this<MainWindowController> {
  public:
    // Builds the window and its page, places the window and starts loading the path; the
    // window stays hidden until the window manager shows it.
    static std::shared_ptr<MainWindowController>
    make(WindowManager& manager, std::optional<std::string> place, const std::string& path);

    const std::shared_ptr<Window>& window() const { return shownWindow; }
    const std::shared_ptr<QuorinWebView>& view() const { return pageView; }
    const std::optional<std::string>& place() const { return pagePlace; }

    // Replaces the page with a new one: for `newPlace` when given (an inner none is a place
    // too), at `path` or else at the page's current in-app path.
    void reload(std::optional<std::optional<std::string>> newPlace, std::optional<std::string> path);

    // The window's delegate.
    bool windowShouldClose();
    void windowWillClose();

  private:
    struct Token {};

  public:
    MainWindowController(Token, WindowManager& manager, std::optional<std::string> place);

  private:
    std::shared_ptr<QuorinWebView> makePage();
    void show(const std::shared_ptr<QuorinWebView>& view);
    void placeWindow();
    void watchWindow();

    WindowManager& manager;
    std::optional<std::string> pagePlace;
    std::shared_ptr<Window> shownWindow;
    std::shared_ptr<QuorinWebView> pageView;
    bool autosaves = false;
};

// The in-app path a page shows now: the path and query of an address of the application's
// own origin ("/" for an empty path); "/" for any other address or none.
std::string currentAppPath(std::string_view address);

// Runs the page-hide script in a page that has loaded, then `after` once: when the script
// completes or when `grace` has passed, whichever comes first. The view lives until then.
void hidePage(RunLoop& loop, std::shared_ptr<QuorinWebView> view, std::chrono::nanoseconds grace,
              std::function<void(WebView&)> after);

} // namespace quorin
