#pragma once
// The quick-add panel: a borderless panel above other windows, centred near the top of the
// screen under the pointer, showing the quick-add page of the target place. The page stays
// loaded after the panel hides and serves the next opening; it is released only after a quiet
// period, while the panel is hidden, online and with an empty title field. While a new page
// loads, key presses are held and handed to the page once its title field has focus (or after
// a grace), so that what the user types at once reaches that field. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/PanelWindow.hpp"
#include "platform/RunLoop.hpp"
#include "shell/QuorinWebView.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class WindowManager;

inline constexpr int quickAddWidth = 640;
inline constexpr double quickAddInitialHeight = 320;
inline constexpr double quickAddMinimumHeight = 56;
inline constexpr double quickAddMaximumHeight = 640;
inline constexpr int quickAddCornerRadius = 18;
// The panel's top edge sits this share of the screen's height below its top.
inline constexpr double quickAddTopShare = 0.28;
inline constexpr std::chrono::milliseconds quickAddFadeIn{100};
inline constexpr std::chrono::milliseconds quickAddFadeOut{150};
inline constexpr std::chrono::seconds quickAddReadyGrace{5};
inline constexpr double quickAddDefaultRelease = 600;
// The script message the page's title field sends when it gets focus.
inline constexpr std::string_view quickAddFocusMessage = "quorinQuickAddFocus";
// The isolated script world of the panels' own scripts: page scripts cannot reach it.
inline constexpr std::string_view panelScriptWorld = "quorin-panels";
inline constexpr std::string_view releaseDelaySwitch = "QUORIN_QUICK_ADD_RELEASE";

// The release delay in seconds from the environment switch: a whole floating-point number
// (nothing before or after it), at least 1; otherwise 600.
double quickAddReleaseDelay(const std::optional<std::string>& value);
// "/quick-add?place=" and the place id encoded for a query; "/quick-add" for none.
std::string quickAddPath(const std::optional<std::string>& place);
// The panel's height for a page height at a page zoom: within 56 to 640, whole points.
double quickAddHeight(double pageHeight, double zoom);
// The panel's top-left corner on a screen area for a height.
WindowPoint quickAddOrigin(const ScreenArea& screen);

// A message from a script of the panels' world comes from the application's own page only
// when it was posted from the top frame of the app origin.
bool isOwnPanelPage(const MessageSender& sender);

class QuickAddPanel {
  public:
    struct Platform {
        RunLoop& loop;
        // Where the shell mode is stored.
        Defaults& defaults;
        WindowManager& windows;
        std::function<std::shared_ptr<PanelWindow>()> makePanel;
        // A web view of the role `quickAdd`; the provider answers the panel.
        std::function<std::shared_ptr<QuorinWebView>(const std::optional<std::string>& place,
                                                     std::function<std::shared_ptr<Window>()> window)>
            makeView;
        // The saved quick-add place when it is still a place; otherwise the current place.
        std::function<std::optional<std::string>()> targetPlace;
        // Seconds a hidden page waits before it may be released.
        double releaseDelay = quickAddDefaultRelease;
    };

    explicit QuickAddPanel(Platform platform);
    ~QuickAddPanel();
    QuickAddPanel(const QuickAddPanel&) = delete;
    QuickAddPanel& operator=(const QuickAddPanel&) = delete;

    // The page's zoom; none: 1.
    std::function<double(const QuorinWebView& view)> pageZoom;
    // Runs `action` once the page has loaded.
    std::function<void(QuorinWebView& view, std::function<void()> action)> whenLoaded;
    // A released page's reported chrome state is forgotten.
    std::function<void(const QuorinWebView& view)> forgetPageState;

    void show();
    void hide();
    // Hides the panel when it is shown in front, else shows it: the quick-add shortcut.
    void toggle();
    void setHeight(double pageHeight);
    // Rebuilds the page when the target place changed.
    void placeChanged();
    // Releases the hidden page now if it holds nothing.
    void releaseIfIdle();
    std::optional<std::string> targetPlace() const;
    void buildView();

    // The panel, once made.
    const std::shared_ptr<PanelWindow>& panel() const { return window; }
    const std::shared_ptr<QuorinWebView>& view() const { return page; }
    double height() const { return panelHeight; }
    bool ready() const { return pageReady; }
    bool releasePending() const { return release != 0; }

  private:
    void makePanel();
    void positionPanel();
    void installFocusHandshake(const std::shared_ptr<QuorinWebView>& view,
                               std::chrono::steady_clock::time_point deadline);
    void markReady(const QuorinWebView* view);
    bool holdKey(const PanelKey& key);
    void scheduleRelease(double seconds);
    void tellShown();
    void dropPage();

    Platform parts;
    std::shared_ptr<PanelWindow> window;
    std::shared_ptr<QuorinWebView> page;
    double panelHeight = quickAddInitialHeight;
    RunLoop::TimerId release = 0;
    bool pageReady = false;
    std::vector<PanelKey> held;
    int shows = 0;
    // Work that waits on the loop or the page sees whether the panel is still there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
