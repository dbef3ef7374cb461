#pragma once
// Floating note windows: a page pops one note out into a small window of its own that shows
// the float page of that note and, unless the user switched it off for that note, stays above
// other windows on every desktop. One window per note; its frame and its on-top state outlive
// it. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"
#include "platform/PanelWindow.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Window.hpp"
#include "shell/QuorinWebView.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class DesktopMethods;

inline constexpr std::string_view floatFrameAutosavePrefix = "QuorinFloat-";
inline constexpr std::string_view floatOnTopKeyPrefix = "quorin.float.onTop.";
inline constexpr WindowSize floatWindowSize{380, 480};
inline constexpr WindowSize floatWindowMinimumSize{260, 200};
inline constexpr std::size_t floatNoteIdLimit = 64;
inline constexpr std::size_t floatTitleLimit = 200;
inline constexpr std::string_view untitledFloatTitle = "Untitled";

// 1 to 64 ASCII letters and digits.
bool isValidNoteId(std::string_view id);

// Where the top-left corner of a new floating window with no saved frame goes, `opened` being
// the number already open: left of the front main window's right edge and below its top, else
// in the screen's top-right corner; each further window 24 left and down. None: centre it.
std::optional<WindowPoint> floatPlacement(const std::optional<WindowFrame>& visibleMain,
                                          const std::optional<ScreenArea>& screen, std::size_t opened);

class FloatWindowController {
  public:
    const std::string& noteId() const { return note; }
    const std::shared_ptr<QuorinWebView>& view() const { return pageView; }
    const std::shared_ptr<Window>& window() const { return shownWindow; }
    bool onTop() const { return above; }
    const std::string& title() const { return windowTitle; }

  private:
    friend class FloatWindows;

    std::string note;
    std::shared_ptr<QuorinWebView> pageView;
    std::shared_ptr<Window> shownWindow;
    bool above = true;
    std::string windowTitle;
};

class FloatWindows {
  public:
    struct Platform {
        RunLoop& loop;
        // The per-note on-top switches and the autosaved frames.
        Defaults& defaults;
        // A hidden window without title bar or window buttons, of the floating size.
        std::function<std::shared_ptr<Window>()> makeWindow;
        // A web view of the role `floating` for the place; the provider answers its window.
        std::function<std::shared_ptr<QuorinWebView>(const std::optional<std::string>& place,
                                                     std::function<std::shared_ptr<Window>()> window)>
            makeView;
        // Keeps the window above others and on every desktop, or makes it a normal window.
        std::function<void(Window& window, bool onTop)> setOnTop;
        std::function<void(Window& window, const std::string& title)> setTitle;
        // The front main window's frame while it is visible.
        std::function<std::optional<WindowFrame>()> visibleMainFrame;
        std::function<std::optional<ScreenArea>()> screenArea;
        std::function<void()> activate;
        // False under the test harness: windows are made but never shown.
        bool showsWindows = true;
    };

    explicit FloatWindows(Platform platform) : parts(std::move(platform)) {}
    FloatWindows(const FloatWindows&) = delete;
    FloatWindows& operator=(const FloatWindows&) = delete;

    // The window title a page title gives (white space trimmed, the product suffix removed);
    // none: the page title as it is.
    std::function<std::string(const std::string& pageTitle)> windowTitle;
    // Calls `changed` with each new title of the view's page until the view goes.
    std::function<void(QuorinWebView& view, std::function<void(const std::string& title)> changed)>
        watchTitle;
    // A floating window became or stopped being key, or entered or left full screen.
    std::function<void(Window& window)> stateChanged;

    // Opens the note's window, or brings the open one forward; none for a refused id.
    std::shared_ptr<FloatWindowController> open(const std::string& noteId, const std::string& title,
                                                const std::optional<std::string>& place);
    // For the floating window showing `view`: applies and stores `onTop` when given, and
    // answers whether the window is now on top; none when no floating window shows it.
    std::optional<bool> setOnTop(const QuorinWebView* view, std::optional<bool> onTop);
    // The stored switch; on when never set.
    bool isOnTop(const std::string& noteId);

    std::shared_ptr<FloatWindowController> find(const std::string& noteId) const;
    std::size_t count() const { return opened.size(); }
    // Every open floating window's controller.
    std::vector<std::shared_ptr<FloatWindowController>> openWindows() const;

    // Adds "floatNote" and "floatOnTop" to the desktop method table.
    void registerMethods(DesktopMethods& methods);

  private:
    std::shared_ptr<FloatWindowController> make(const std::string& noteId, const std::string& title,
                                                const std::optional<std::string>& place);
    void place(FloatWindowController& controller);
    void watch(const std::shared_ptr<FloatWindowController>& controller);
    void closed(const std::shared_ptr<FloatWindowController>& controller);
    void bringForward(FloatWindowController& controller);

    Platform parts;
    std::map<std::string, std::shared_ptr<FloatWindowController>> opened;
};

} // namespace quorin
