/*
 * Keeps a window's title, control buttons, drag strips and theme in step with the page it shows.
 * attach hooks up a view's press, title and loading callbacks, and install listens to the main
 * windows' events; both lead to pushing state to the page, refreshing the title or placing the
 * buttons. What pages ask for is kept in maps keyed by window or view address, so windowClosing
 * has to clear a window's entries. Callbacks set up in attach hold the view and the `alive` flag
 * weakly and check both before they touch anything.
 */
#include "shell/TitleBar.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {
namespace {

using json::Json;

constexpr std::string_view spaceAndNewlines = " \t\n\r\v\f";
constexpr std::string_view spaces = " \t";

// The result is a view into the given text, so it must not outlive it. Text that is empty or all
// blanks gives an empty view.
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string TitleBar::windowTitle(std::optional<std::string_view> pageTitle) {
    auto title = trimmed(pageTitle.value_or(""), spaceAndNewlines);
    // Each suffix includes its separator, so a page called just "Quorin" keeps its name. One
    // suffix at most is removed: "Notes - Quorin" becomes "Notes", while "Notes - Quorin - Quorin"
    // becomes "Notes - Quorin".
    for (const std::string_view suffix : {"\u00b7 Quorin", "- Quorin", "| Quorin"}) {
        if (!title.ends_with(suffix)) continue;
        title = trimmed(title.substr(0, title.size() - suffix.size()), spaces);
        break;
    }
    return title.empty() ? std::string(productName) : std::string(title);
}

// A view without a window counts as neither full screen nor active, except that a quick-add view
// is reported active whatever its window's state.
Json TitleBar::chromeAttributes(const QuorinWebView& view) {
    const auto window = view.window();
    const bool quickAdd = view.role() == ViewRole::quickAdd;
    return {
        {"fullscreen", window && window->isFullScreen()},
        {"active", quickAdd || (window && window->isKey())},
        // No desktop here offers a full-keyboard-access switch.
        {"keyboard", false},
        {"vibrancy", quickAdd ? "hud" : ""},
        {"panel", quickAdd ? "quick-add" : ""},
    };
}

// Centres the buttons on the middle of the page's band, scaled by the zoom. A spot at x 16, y 0
// with height 40, zoom 1.25 and buttons 24 high gives left 22, middle 25, top 13 and a bar of 50,
// so the origin is (22, 13). A band too short for the buttons would give a negative top, which is
// held at 0.
WindowPoint TitleBar::buttonOrigin(const ButtonSpot& spot, double zoom, double buttonHeight) {
    const auto left = spot.x * zoom + 2;
    const auto top = std::max(0.0, (spot.y + spot.height * 0.5) * zoom - buttonHeight * 0.5);
    const auto bar = std::round(2 * top + buttonHeight);
    const auto buttonY = (bar - buttonHeight) * 0.5;
    return {int(std::lround(left)), int(std::lround(buttonY))};
}

std::vector<PageRect> TitleBar::regionRects(const std::vector<std::vector<double>>& lists, std::size_t most) {
    std::vector<PageRect> rects;
    // The cap counts the lists looked at, not the rectangles kept, so malformed lists use it up
    // too.
    const auto read = std::min(lists.size(), most);
    for (std::size_t at = 0; at < read; ++at) {
        const auto& numbers = lists[at];
        if (numbers.size() != 4) continue;
        // This has to come before the size check: NaN is not less than zero and would pass there.
        if (!std::ranges::all_of(numbers, [](double value) { return std::isfinite(value); })) continue;
        if (numbers[2] < 0 || numbers[3] < 0) continue;
        rects.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    return rects;
}

// A rectangle at x 0 with width 100 holds 0 and 99.5 but not 100, so neighbours never share an
// edge point and an empty one holds nothing. Where the two kinds overlap, no-drag wins.
bool TitleBar::isDragPoint(const DragRegions& regions, double x, double y) {
    const auto contains = [x, y](const PageRect& rect) {
        return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
    };
    return std::ranges::any_of(regions.drag, contains) && std::ranges::none_of(regions.noDrag, contains);
}

// An unset or unknown setting falls back to "zoom".
std::string TitleBar::doubleClickAction(const std::optional<std::string>& setting) {
    if (setting == "minimize") return "minimize";
    if (setting == "none") return "none";
    return "zoom";
}

TitleBar::TitleBar(Parts parts) : parts(std::move(parts)) {}

// The weak copies of `alive` expire with this object, and that expiry is what the callbacks test
// for.
TitleBar::~TitleBar() {
    *alive = false;
}

void TitleBar::attach(const std::shared_ptr<QuorinWebView>& view) {
    if (view->role() == ViewRole::runner) return;
    std::weak_ptr<QuorinWebView> weak = view;
    std::weak_ptr<bool> living = alive;
    auto& platformView = view->view();
    // The window's own background shows under the main and quick-add pages.
    if (view->role() == ViewRole::main || view->role() == ViewRole::quickAdd)
        platformView.setDrawsBackground(false);
    platformView.setMouseDownHook([this, weak, living](const PointerPress& press) {
        const auto held = weak.lock();
        return living.lock() && held && handleMouseDown(*held, press);
    });
    platformView.setTitleChanged([this, weak, living] {
        if (const auto held = weak.lock(); held && living.lock()) updateTitle(*held);
    });
    platformView.setLoadingChanged([this, weak, living] {
        const auto held = weak.lock();
        // The hook hears loading start as well as end; only the end goes further.
        if (!held || !living.lock() || held->view().isLoading()) return;
        parts.loop.post([this, weak, living] {
            // Checked again because the view or the title bar may have gone between the post and
            // its run.
            const auto held = weak.lock();
            if (!held || !living.lock()) return;
            pushChrome(*held);
            if (held->loaded() && pageDidLoad) pageDidLoad(*held);
        });
    });
    updateTitle(*view);
    // The window is looked up when the post runs, so one the view gains after this call is still
    // found.
    parts.loop.post([this, weak, living] {
        const auto held = weak.lock();
        if (!held || !living.lock()) return;
        if (const auto window = held->window()) placeButtons(*window);
    });
}

void TitleBar::install() {
    // A second call would append the handlers again and run each of them twice per event.
    if (std::exchange(installed, true)) return;
    auto& events = parts.windows.mainWindowEvents;
    events.stateChanged.push_back([this](MainWindowController& controller) {
        if (const auto& window = controller.window()) windowStateChanged(*window);
    });
    events.frameChanged.push_back([this](MainWindowController& controller) {
        if (const auto& window = controller.window()) placeButtons(*window);
    });
    events.closing.push_back([this](MainWindowController& controller) {
        if (const auto& window = controller.window()) windowClosing(*window);
    });
}

void TitleBar::windowStateChanged(Window& window) {
    // A window may hold several views, and each one that belongs to it is told.
    for (const auto& view : parts.windows.views())
        if (view->window().get() == &window) pushChrome(*view);
    placeButtons(window);
}

void TitleBar::pushChrome(QuorinWebView& view) {
    // The guard in the script makes this harmless on a page that has not defined the function.
    view.view().callFunction("window.__quorinChrome && window.__quorinChrome(attrs)",
                             {{"attrs", chromeAttributes(view)}});
}

void TitleBar::updateTitle(QuorinWebView& view) {
    const auto window = view.window();
    if (view.role() != ViewRole::main || !window || !isMainWindow(*window)) return;
    auto title = windowTitle(view.view().title());
    // With two or more places, a page "Notes" in a place titled "Work" gives "Notes (Work)". Both
    // hooks may be unset, which leaves the title plain.
    if (placeIds && placeTitle && placeIds().size() >= 2)
        if (const auto place = placeTitle(view.place)) title += " (" + *place + ")";
    if (window->title() != title) window->setTitle(title);
    // Runs even when the title text did not change.
    if (titleRefreshed) titleRefreshed();
}

// The spot is kept even if it cannot be used now, as in full screen; the state change on leaving
// full screen places the buttons from it.
void TitleBar::setButtonSpot(Window& window, const ButtonSpot& spot) {
    buttonSpots[&window] = spot;
    placeButtons(window);
}

void TitleBar::placeButtons(Window& window) {
    const auto spot = buttonSpots.find(&window);
    if (spot == buttonSpots.end() || window.isFullScreen()) return;
    // Stays 1 for a main window whose controller has no view yet.
    double zoom = 1;
    bool found = false;
    for (const auto& controller : parts.windows.mains())
        if (controller->window().get() == &window) {
            found = true;
            if (controller->view()) zoom = controller->view()->view().pageZoom();
        }
    // Windows that are not main windows keep their controls where they are, even with a spot on
    // record.
    if (!found) return;
    window.placeControls(buttonOrigin(spot->second, zoom, window.controlsHeight()));
}

void TitleBar::setDragRegions(const QuorinWebView& view, DragRegions regions) {
    // Entries of views that no longer exist are swept out whenever regions are set, so the table
    // does not keep growing.
    std::erase_if(dragRegionTable, [](const auto& entry) { return entry.second.first.expired(); });
    const auto shared = parts.windows.viewOf(&view.view());
    dragRegionTable[&view] = {shared, std::move(regions)};
}

const DragRegions* TitleBar::dragRegions(const QuorinWebView& view) const {
    const auto found = dragRegionTable.find(&view);
    // A new view can be allocated at the address of a destroyed one, so the weak pointer must also
    // lead back to this very view.
    if (found == dragRegionTable.end() || found->second.first.lock().get() != &view) return nullptr;
    return &found->second.second;
}

bool TitleBar::handleMouseDown(QuorinWebView& view, const PointerPress& press) {
    const auto window = view.window();
    const auto* regions = dragRegions(view);
    if (!window || !regions || regions->drag.empty()) return false;
    // Regions are in page points and presses in view units: at zoom 1.5 a press at x 150 is tested
    // at 100. The lower bound keeps a zoom of zero out of the division.
    const auto zoom = std::max(view.view().pageZoom(), smallestZoom);
    if (!isDragPoint(*regions, press.x / zoom, press.y / zoom)) return false;
    // Only a count of exactly two is a double-click; any other count starts a move.
    if (press.count == 2)
        performDoubleClick(*window);
    else
        window->beginMove(press);
    return true;
}

// With "none" nothing happens, yet handleMouseDown still reports the press as handled.
void TitleBar::performDoubleClick(Window& window) {
    const auto action =
        doubleClickAction(parts.doubleClickSetting ? parts.doubleClickSetting() : std::nullopt);
    if (action == "minimize")
        window.minimize();
    else if (action == "zoom")
        window.toggleMaximize();
}

void TitleBar::setPageTheme(const std::string& theme, bool system, const QuorinWebView& view) {
    // Only main windows have a look of their own to give.
    if (view.role() != ViewRole::main) return;
    const auto window = view.window();
    if (!window) return;
    // Following the desktop is stored as having no entry, which applyThemes reads as no theme.
    if (system)
        themes.erase(window.get());
    else
        themes[window.get()] = theme == "dark" ? "dark" : "light";
    applyThemes();
}

void TitleBar::windowClosing(const Window& window) {
    buttonSpots.erase(&window);
    themes.erase(&window);
    // Views already gone are dropped along with those of the closing window.
    std::erase_if(dragRegionTable, [&window](const auto& entry) {
        const auto view = entry.second.first.lock();
        return !view || view->window().get() == &window;
    });
    // The window is one of the main windows until it has closed.
    parts.loop.post([this, living = std::weak_ptr<bool>(alive)] {
        if (living.lock()) applyThemes();
    });
}

bool TitleBar::isMainWindow(const Window& window) const {
    return std::ranges::any_of(parts.windows.mains(), [&window](const auto& controller) {
        return controller->window().get() == &window;
    });
}

void TitleBar::applyThemes() {
    // GTK gives the whole application one look: a page's theme applies only while every main
    // window asks for the same one.
    std::optional<std::string> wanted;
    bool agreed = true;
    bool first = true;
    // Every window is compared with the first: dark and dark gives dark, while dark with light, or
    // dark with a window that has no entry, gives none. No windows at all also gives none.
    for (const auto& controller : parts.windows.mains()) {
        const auto found = themes.find(controller->window().get());
        const std::optional<std::string> theme =
            found == themes.end() ? std::nullopt : std::optional(found->second);
        if (first)
            wanted = theme;
        else if (theme != wanted)
            agreed = false;
        first = false;
    }
    if (!agreed) wanted.reset();
    if (appliedTheme == wanted) return;
    appliedTheme = wanted;
    if (parts.applyTheme) parts.applyTheme(wanted);
}

} // namespace quorin
