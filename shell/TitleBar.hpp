#pragma once
// The page draws the whole window, title area included. The title bar carries out what the
// page says about it: where the window buttons go, which strips drag the window, its colour
// theme. It also tells the page the window's state through "window.__quorinChrome" and gives
// main windows their titles from the page's. Main thread only.
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Window.hpp"
#include "shell/QuorinWebView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class WindowManager;

// Where the page wants the window buttons: the left edge of the group, the top of the page's
// title band and its height, in page points.
struct ButtonSpot {
    double x = 0;
    double y = 0;
    double height = 0;

    bool operator==(const ButtonSpot&) const = default;
};

// A rectangle in page points from the view's top left.
struct PageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const PageRect&) const = default;
};

struct DragRegions {
    std::vector<PageRect> drag;
    std::vector<PageRect> noDrag;

    bool operator==(const DragRegions&) const = default;
};

class TitleBar {
  public:
    static constexpr std::string_view productName = "Quorin";
    static constexpr std::size_t mostDragRects = 200;
    static constexpr std::size_t mostNoDragRects = 2000;
    static constexpr double smallestZoom = 0.1;

    // The window title for a page title: the product's suffix taken off; the product name
    // when nothing is left.
    static std::string windowTitle(std::optional<std::string_view> pageTitle);
    // {"fullscreen", "active", "keyboard", "vibrancy", "panel"} of a view's window.
    static json::Json chromeAttributes(const QuorinWebView& view);
    // Where the buttons' top-left corner goes for a spot at a page zoom, given their height.
    static WindowPoint buttonOrigin(const ButtonSpot& spot, double zoom, double buttonHeight);
    // The valid rectangles among the first `most` lists: four finite numbers, no negative size.
    static std::vector<PageRect> regionRects(const std::vector<std::vector<double>>& lists, std::size_t most);
    // In a drag rectangle and in no no-drag one; rectangles hold their minimum edges only.
    static bool isDragPoint(const DragRegions& regions, double x, double y);
    // "minimize", "zoom" or "none" for the desktop's title-bar double-click setting.
    static std::string doubleClickAction(const std::optional<std::string>& setting);

    struct Parts {
        WindowManager& windows;
        RunLoop& loop;
        // The desktop's title-bar double-click setting ("gtk-titlebar-double-click").
        std::function<std::optional<std::string>()> doubleClickSetting;
        // Gives the whole application "dark" or "light", or the desktop's own (none).
        std::function<void(const std::optional<std::string>& theme)> applyTheme;
    };

    explicit TitleBar(Parts parts);
    ~TitleBar();
    TitleBar(const TitleBar&) = delete;
    TitleBar& operator=(const TitleBar&) = delete;

    // Hooks. The ids of the known places and a place's title: a window title names its place
    // when there are two or more.
    std::function<std::vector<std::string>()> placeIds;
    std::function<std::optional<std::string>(const std::optional<std::string>& place)> placeTitle;
    // After a main window's title was refreshed (the saved windows hold its page path).
    std::function<void()> titleRefreshed;
    // After a view's page finished loading and had its chrome pushed.
    std::function<void(QuorinWebView& view)> pageDidLoad;

    // Sets up a new view: its background, the press hook, title and loading observers.
    void attach(const std::shared_ptr<QuorinWebView>& view);
    // Follows the main windows' state changes and closes.
    void install();
    // A window of any kind became or stopped being key, or entered or left full screen: its
    // pages hear it, and a main window's buttons are placed again.
    void windowStateChanged(Window& window);

    void pushChrome(QuorinWebView& view);
    void updateTitle(QuorinWebView& view);

    void setButtonSpot(Window& window, const ButtonSpot& spot);
    void placeButtons(Window& window);
    void setDragRegions(const QuorinWebView& view, DragRegions regions);
    const DragRegions* dragRegions(const QuorinWebView& view) const;
    // True when the press was on a drag region and moved the window (or ran the double-click).
    bool handleMouseDown(QuorinWebView& view, const PointerPress& press);
    void performDoubleClick(Window& window);
    // theme: "dark" or "light"; system: follow the desktop.
    void setPageTheme(const std::string& theme, bool system, const QuorinWebView& view);
    // Forgets what it kept for a window and its views.
    void windowClosing(const Window& window);

  private:
    bool isMainWindow(const Window& window) const;
    void applyThemes();

    Parts parts;
    std::map<const Window*, ButtonSpot> buttonSpots;
    std::map<const QuorinWebView*, std::pair<std::weak_ptr<QuorinWebView>, DragRegions>> dragRegionTable;
    // The theme each main window asked for; none follows the desktop.
    std::map<const Window*, std::string> themes;
    std::optional<std::optional<std::string>> appliedTheme;
    bool installed = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
