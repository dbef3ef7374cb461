/*
 * Keeps one floating window per note, in a map by note id. Opening a note either brings its window
 * forward or builds one: the window and its page view are made, placed, put on top if so stored,
 * watched, and the page is loaded last. Window events then save the frame, pass on state changes
 * and, on closing, take the controller out of the map. Pages reach this through two desktop
 * methods, which find the calling window by its view.
 */
#include "shell/FloatWindows.hpp"

#include "shell/AppLinks.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <algorithm>

namespace quorin {
namespace {

using json::Json;

// Each window already open moves the next one this far left and down, so that they do not cover
// each other exactly.
constexpr int cascade = 24;
constexpr int rightMargin = 40;
constexpr int belowMainTop = 60;
constexpr int belowScreenTop = 40;

std::string autosaveName(const std::string& noteId) {
    return std::string(floatFrameAutosavePrefix) + noteId;
}

std::string onTopKey(const std::string& noteId) {
    return std::string(floatOnTopKeyPrefix) + noteId;
}

// true or 1 is on, false or 0 off; anything else says nothing.
std::optional<bool> switchOption(const Json& options, std::string_view key) {
    const auto found = options.find(key);
    if (found == options.end()) return std::nullopt;
    if (found->is_boolean()) return found->get<bool>();
    if (!found->is_number()) return std::nullopt;
    // Read as a double, 1 and 1.0 are both on, while 2 or 0.5 says nothing.
    const auto number = found->get<double>();
    if (number == 1) return true;
    if (number == 0) return false;
    return std::nullopt;
}

// The answer is the empty object whether a window opened or the id was refused.
Task<Json> floatNote(FloatWindows& windows, Json options, DesktopRouter& router) {
    const auto id = textOption(options, "id", floatNoteIdLimit);
    const auto title = textOption(options, "title", floatTitleLimit);
    windows.open(id, title, router.place());
    co_return Json::object();
}

// Without a usable "on" this only reads the state. The value is null when the calling view is gone
// or belongs to no floating window.
Task<Json> floatOnTop(FloatWindows& windows, Json options, DesktopRouter& router) {
    const auto view = router.callingWebView();
    const auto value = windows.setOnTop(view.get(), switchOption(options, "on"));
    co_return Json{{"value", value ? Json(*value) : Json(nullptr)}};
}

} // namespace

// The id becomes part of a page path and of settings keys, so nothing but ASCII letters and digits
// gets through.
bool isValidNoteId(std::string_view id) {
    return !id.empty() && id.size() <= floatNoteIdLimit && std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Places the window inside the top right of the main window, else of the screen. With the main
// window at x 100 and 1200 wide and one float open, the step is 24 and the new right edge lies at
// 100 + 1200 - 40 - 24 = 1236. A main window of unknown origin counts as absent; with neither, the
// caller centers.
std::optional<WindowPoint> floatPlacement(const std::optional<WindowFrame>& visibleMain,
                                          const std::optional<ScreenArea>& screen, std::size_t opened) {
    const int step = cascade * static_cast<int>(opened);
    if (visibleMain && visibleMain->origin) {
        const auto& main = *visibleMain;
        return WindowPoint{main.origin->x + main.size.width - floatWindowSize.width - rightMargin - step,
                           main.origin->y + belowMainTop + step};
    }
    if (screen)
        return WindowPoint{screen->x + screen->width - floatWindowSize.width - rightMargin - step,
                           screen->y + belowScreenTop + step};
    return std::nullopt;
}

// Null for an invalid id. For a note already open, the title and place passed in are ignored and
// its window comes forward as it is.
std::shared_ptr<FloatWindowController> FloatWindows::open(const std::string& noteId, const std::string& title,
                                                          const std::optional<std::string>& place) {
    if (!isValidNoteId(noteId)) return nullptr;
    if (auto existing = find(noteId)) {
        bringForward(*existing);
        return existing;
    }
    auto controller = make(noteId, graphemePrefix(title, floatTitleLimit), place);
    // Entered only after make has returned: placement counts the windows opened before this one,
    // so the first gets a step of 0.
    opened[noteId] = controller;
    bringForward(*controller);
    return controller;
}

std::vector<std::shared_ptr<FloatWindowController>> FloatWindows::openWindows() const {
    std::vector<std::shared_ptr<FloatWindowController>> all;
    for (const auto& [note, controller] : opened)
        all.push_back(controller);
    return all;
}

// Where windows are not shown, the controller is still made and kept, but neither shown nor
// activated.
void FloatWindows::bringForward(FloatWindowController& controller) {
    if (!parts.showsWindows) return;
    controller.shownWindow->show();
    if (parts.activate) parts.activate();
}

// The order matters: the frame is set before the handlers exist, so placing does not go through
// the saving handler, and the page loads after the title watcher is set, so its first title is not
// missed.
std::shared_ptr<FloatWindowController> FloatWindows::make(const std::string& noteId, const std::string& title,
                                                          const std::optional<std::string>& place) {
    auto controller = std::make_shared<FloatWindowController>();
    controller->note = noteId;
    controller->windowTitle = title.empty() ? std::string(untitledFloatTitle) : title;
    controller->shownWindow = parts.makeWindow();
    parts.setTitle(*controller->shownWindow, controller->windowTitle);
    // The view gets a weak reference, as the controller owns both and the view should not keep the
    // window alive.
    std::weak_ptr<Window> window = controller->shownWindow;
    controller->pageView = parts.makeView(place, [window] { return window.lock(); });
    controller->pageView->setWindow(window);
    controller->shownWindow->setContent(controller->pageView->webView());
    this->place(*controller);
    controller->above = isOnTop(noteId);
    parts.setOnTop(*controller->shownWindow, controller->above);
    watch(controller);
    controller->pageView->view().load(appPageURL("/float/" + noteId));
    return controller;
}

// A saved size is used even when no origin was saved with it. A saved origin wins over the
// computed one, which is tried only where the window can be placed.
void FloatWindows::place(FloatWindowController& controller) {
    auto& window = *controller.shownWindow;
    const auto saved = savedFrame(parts.defaults, autosaveName(controller.note));
    WindowFrame frame{std::nullopt, saved ? saved->size : floatWindowSize};
    // Raises a saved size that is below the minimum.
    frame = atLeastMinimum(frame, floatWindowMinimumSize);
    if (saved && saved->origin) {
        frame.origin = saved->origin;
    } else if (window.canPlace()) {
        const auto main = parts.visibleMainFrame ? parts.visibleMainFrame() : std::nullopt;
        const auto screen = parts.screenArea ? parts.screenArea() : std::nullopt;
        frame.origin = floatPlacement(main, screen, opened.size());
    }
    window.setFrame(frame);
    // Reached with no origin when the window cannot be placed or there was nothing to place it
    // against.
    if (!frame.origin) window.center();
}

// The controller owns the window, and the window its handlers, so a strong reference here would
// form a cycle and keep both alive. The handlers also capture this object directly, so it must
// outlive their use.
void FloatWindows::watch(const std::shared_ptr<FloatWindowController>& controller) {
    std::weak_ptr<FloatWindowController> weak = controller;
    WindowHandlers handlers;
    handlers.willClose = [this, weak] {
        if (const auto self = weak.lock()) closed(self);
    };
    handlers.frameChanged = [this, weak] {
        const auto self = weak.lock();
        if (self) saveFrame(parts.defaults, autosaveName(self->note), self->shownWindow->frame());
    };
    auto tellState = [this, weak] {
        const auto self = weak.lock();
        if (self && self->shownWindow && stateChanged) stateChanged(*self->shownWindow);
    };
    handlers.activeChanged = [tellState](bool) { tellState(); };
    handlers.fullScreenChanged = tellState;
    controller->shownWindow->setHandlers(std::move(handlers));
    if (!watchTitle) return;
    watchTitle(*controller->pageView, [this, weak](const std::string& pageTitle) {
        const auto self = weak.lock();
        if (!self || !self->shownWindow) return;
        // Replaces the title given at opening; without a windowTitle function the page's own title
        // is used as it is.
        self->windowTitle = windowTitle ? windowTitle(pageTitle) : pageTitle;
        parts.setTitle(*self->shownWindow, self->windowTitle);
    });
}

// The caller's shared pointer keeps the controller alive while its map entry is erased. The entry
// goes only if it still holds this very controller, so a newer window for the same note stays.
void FloatWindows::closed(const std::shared_ptr<FloatWindowController>& controller) {
    if (controller->pageView->loaded()) hidePage(parts.loop, controller->pageView, pageHideGrace, nullptr);
    // Ends the title's observation: the watcher holds the controller weakly.
    if (const auto found = opened.find(controller->note);
        found != opened.end() && found->second == controller)
        opened.erase(found);
}

// Matches by the view's address, so a page can change only the window it is in. With no value
// given nothing is changed or stored, and the current state comes back.
std::optional<bool> FloatWindows::setOnTop(const QuorinWebView* view, std::optional<bool> onTop) {
    if (!view) return std::nullopt;
    const auto found =
        std::ranges::find_if(opened, [&](const auto& entry) { return entry.second->pageView.get() == view; });
    if (found == opened.end()) return std::nullopt;
    auto& controller = *found->second;
    if (onTop) {
        controller.above = *onTop;
        parts.setOnTop(*controller.shownWindow, *onTop);
        parts.defaults.set(onTopKey(controller.note), *onTop);
    }
    return controller.above;
}

// On top is the default: a missing or non-boolean entry counts as on, and only a stored false
// turns it off.
bool FloatWindows::isOnTop(const std::string& noteId) {
    const auto stored = parts.defaults.value(onTopKey(noteId));
    return !stored || !stored->is_boolean() || stored->get<bool>();
}

std::shared_ptr<FloatWindowController> FloatWindows::find(const std::string& noteId) const {
    const auto found = opened.find(noteId);
    return found == opened.end() ? nullptr : found->second;
}

// Both handlers capture this object, so it must outlive the method table's use of them.
void FloatWindows::registerMethods(DesktopMethods& methods) {
    methods.add("floatNote", [this](Json options, DesktopRouter& router) {
        return floatNote(*this, std::move(options), router);
    });
    methods.add("floatOnTop", [this](Json options, DesktopRouter& router) {
        return floatOnTop(*this, std::move(options), router);
    });
}

} // namespace quorin
