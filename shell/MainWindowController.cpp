/*
 * Builds a main window around one web view and ties their lifetimes together. make() sets up
 * window, page, handlers and frame in that order and loads the path last; from then on the
 * window's handlers drive the controller and pass its changes to the manager's hooks. reload()
 * swaps in a new page in the same window, and both it and closing give a loaded page its hide
 * event through hidePage, which keeps the old view alive meanwhile.
 */
#include "shell/MainWindowController.hpp"

#include "shell/AppLinks.hpp"
#include "shell/AppScheme.hpp"
#include "shell/Url.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/WindowManager.hpp"

namespace quorin {
namespace {

constexpr std::string_view blankPage = "about:blank";

void tell(const std::vector<std::function<void(MainWindowController&)>>& hooks,
          MainWindowController& controller) {
    // The loop runs over a copy, so a hook may add or remove hooks without upsetting it.
    const auto copy = hooks;
    for (const auto& hook : copy)
        hook(controller);
}

} // namespace

void hidePage(RunLoop& loop, std::shared_ptr<QuorinWebView> view, std::chrono::nanoseconds grace,
              std::function<void(WebView&)> after) {
    struct Once {
        std::shared_ptr<QuorinWebView> view;
        std::function<void(WebView&)> after;
    };
    auto once = std::make_shared<Once>(Once{std::move(view), std::move(after)});
    // Whichever side comes second finds the view given up and does nothing. The page's answer
    // can arrive after the loop itself has gone, so it never touches the loop.
    auto finish = [once] {
        if (!once->view) return;
        // The view is taken out before `after` runs, so a second call finds nothing, and `held`
        // keeps the view alive until `after` returns.
        auto held = std::exchange(once->view, nullptr);
        if (once->after) once->after(held->view());
    };
    // The timer bounds the wait. The script itself takes about 250 ms, so with a grace of 1000 ms
    // a page that answers is done well before it, and a stuck one is given up at 1000 ms.
    loop.postAfter(grace, finish);
    once->view->view().evaluateFunction(std::string(pageHideScript), json::Json::object(), "",
                                        [finish](const Evaluation&) { finish(); });
}

std::string currentAppPath(std::string_view address) {
    const auto url = parseUrl(address);
    if (!url || linkOrigin(*url) != appSchemeOrigin) return "/";
    // Path "/notes" with query "a=1" gives "/notes?a=1"; an empty path with that query gives
    // "/?a=1".
    std::string path = url->path.empty() ? "/" : url->path;
    if (url->query) path += "?" + *url->query;
    return path;
}

MainWindowController::MainWindowController(Token, WindowManager& manager, std::optional<std::string> place)
    : manager(manager), pagePlace(std::move(place)) {}

std::shared_ptr<MainWindowController> MainWindowController::make(WindowManager& manager,
                                                                 std::optional<std::string> place,
                                                                 const std::string& path) {
    auto controller = std::make_shared<MainWindowController>(Token{}, manager, std::move(place));
    // The window comes first because makePage captures it. The handlers need weak_from_this, which
    // works only once a shared pointer owns the controller, so this can't move into the
    // constructor.
    controller->shownWindow = manager.platform().makeWindow();
    controller->pageView = controller->makePage();
    controller->watchWindow();
    controller->show(controller->pageView);
    controller->placeWindow();
    controller->pageView->view().load(appPageURL(path));
    return controller;
}

void MainWindowController::show(const std::shared_ptr<QuorinWebView>& view) {
    view->setWindow(shownWindow);
    shownWindow->setContent(view->webView());
}

std::shared_ptr<QuorinWebView> MainWindowController::makePage() {
    const auto bootstrap = manager.bootstrapOf(pagePlace, ViewRole::main);
    // A weak reference, so that the view's callback doesn't keep a closed window alive.
    std::weak_ptr<Window> window = shownWindow;
    return manager.platform().makeWebView(pagePlace, ViewRole::main, bootstrap,
                                          [window] { return window.lock(); });
}

void MainWindowController::placeWindow() {
    auto& window = *shownWindow;
    // With another main window open, this one is offset from the front one and returns before
    // autosaves is set, so its frame never replaces the stored one.
    if (!manager.mains().empty()) {
        const auto front = manager.frontMain();
        if (front && front->window())
            window.setFrame(cascadedFrame(front->window()->frame()));
        else
            window.center();
        return;
    }
    auto& defaults = manager.platform().defaults;
    if (const auto saved = savedFrame(defaults, mainFrameAutosaveName)) {
        window.setFrame(atLeastMinimum(*saved, mainWindowMinimumSize));
        // Without a stored origin, or where windows can't be placed, the saved size still counts
        // and only the position falls back to the center.
        if (!saved->origin || !window.canPlace()) window.center();
    } else {
        window.center();
    }
    // Set last, so frame changes reported during the placement above aren't stored.
    autosaves = true;
}

void MainWindowController::watchWindow() {
    // The controller owns the window and the window owns these handlers, so a strong reference
    // here would keep both alive for good.
    std::weak_ptr<MainWindowController> weak = weak_from_this();
    WindowHandlers handlers;
    handlers.shouldClose = [weak] {
        const auto self = weak.lock();
        return !self || self->windowShouldClose();
    };
    handlers.willClose = [weak] {
        if (const auto self = weak.lock()) self->windowWillClose();
    };
    handlers.activeChanged = [weak](bool active) {
        const auto self = weak.lock();
        if (!self) return;
        self->manager.windowActivated(*self, active);
        tell(self->manager.mainWindowEvents.stateChanged, *self);
    };
    handlers.fullScreenChanged = [weak] {
        if (const auto self = weak.lock()) tell(self->manager.mainWindowEvents.stateChanged, *self);
    };
    handlers.frameChanged = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        if (self->autosaves)
            saveFrame(self->manager.platform().defaults, mainFrameAutosaveName, self->shownWindow->frame());
        tell(self->manager.mainWindowEvents.frameChanged, *self);
    };
    shownWindow->setHandlers(std::move(handlers));
}

void MainWindowController::reload(std::optional<std::optional<std::string>> newPlace,
                                  std::optional<std::string> path) {
    // The place must change before makePage reads it. An outer none keeps the place, while an
    // inner none moves to the place without an id.
    if (newPlace) pagePlace = *newPlace;
    // Read from the old page before it is swapped out below.
    const auto target = path ? *path : currentAppPath(pageView->view().currentUri());
    auto old = std::exchange(pageView, makePage());
    // The new page takes over the window at once; the old one hears its event in the background
    // and then goes blank. A page that never loaded has nothing to hear and goes blank directly.
    if (old->loaded())
        hidePage(manager.platform().loop, old, pageHideGrace,
                 [](WebView& view) { view.load(std::string(blankPage)); });
    else
        old->view().load(std::string(blankPage));
    show(pageView);
    pageView->view().load(appPageURL(target));
}

bool MainWindowController::windowShouldClose() {
    if (manager.shouldClose) return manager.shouldClose(*this);
    return true;
}

void MainWindowController::windowWillClose() {
    tell(manager.mainWindowEvents.closing, *this);
    // Nothing needs to follow here: hidePage just holds the view until the script or the grace
    // time ends, even when this controller is gone by then.
    if (pageView->loaded()) hidePage(manager.platform().loop, pageView, pageHideGrace, nullptr);
    // The window manager may hold the last reference to this controller.
    const auto keep = shared_from_this();
    manager.closeMain(*this);
}

} // namespace quorin
