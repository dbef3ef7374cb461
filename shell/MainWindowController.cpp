#include "shell/MainWindowController.hpp"

#include "shell/AppLinks.hpp"
#include "shell/AppScheme.hpp"
#include "shell/Url.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/WindowManager.hpp"

namespace quorin {
namespace {

constexpr std::string_view blankPage = "about:blank";

// Runs the page-hide script in a page that has loaded, then `after` once: when the script
// completes or when the grace period ends, whichever comes first. The view lives until then.
void hidePage(RunLoop& loop, std::shared_ptr<WebView> view, std::function<void(WebView&)> after) {
    struct Once {
        std::shared_ptr<WebView> view;
        std::function<void(WebView&)> after;
        RunLoop::TimerId timer = 0;
    };
    auto once = std::make_shared<Once>(Once{std::move(view), std::move(after)});
    auto finish = [&loop, once] {
        if (!once->view) return;
        auto held = std::exchange(once->view, nullptr);
        loop.cancel(once->timer);
        if (once->after) once->after(*held);
    };
    once->timer = loop.postAfter(pageHideGrace, finish);
    once->view->evaluateFunction(std::string(pageHideScript), json::Json::object(), "",
                                 [finish](const Evaluation&) { finish(); });
}

} // namespace

std::string currentAppPath(std::string_view address) {
    const auto url = parseUrl(address);
    if (!url || linkOrigin(*url) != appSchemeOrigin) return "/";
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
    controller->shownWindow = manager.platform().makeWindow();
    controller->pageView = controller->makePage();
    controller->watchWindow();
    controller->shownWindow->setContent(controller->pageView);
    controller->placeWindow();
    controller->pageView->load(appPageURL(path));
    return controller;
}

std::shared_ptr<WebView> MainWindowController::makePage() {
    const auto bootstrap = manager.bootstrapOf(pagePlace, ViewRole::main);
    std::weak_ptr<Window> window = shownWindow;
    return manager.platform().makeWebView(pagePlace, ViewRole::main, bootstrap,
                                          [window] { return window.lock(); });
}

void MainWindowController::placeWindow() {
    auto& window = *shownWindow;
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
        if (!saved->origin || !window.canPlace()) window.center();
    } else {
        window.center();
    }
    autosaves = true;
}

void MainWindowController::watchWindow() {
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
        if (const auto self = weak.lock()) self->manager.windowActivated(*self, active);
    };
    handlers.frameChanged = [weak] {
        const auto self = weak.lock();
        if (!self || !self->autosaves) return;
        saveFrame(self->manager.platform().defaults, mainFrameAutosaveName, self->shownWindow->frame());
    };
    shownWindow->setHandlers(std::move(handlers));
}

void MainWindowController::reload(std::optional<std::optional<std::string>> newPlace,
                                  std::optional<std::string> path) {
    if (newPlace) pagePlace = *newPlace;
    const auto target = path ? *path : currentAppPath(pageView->currentUri());
    auto old = std::exchange(pageView, makePage());
    if (old->loaded())
        hidePage(manager.platform().loop, old, [](WebView& view) { view.load(std::string(blankPage)); });
    else
        old->load(std::string(blankPage));
    shownWindow->setContent(pageView);
    pageView->load(appPageURL(target));
}

bool MainWindowController::windowShouldClose() {
    if (manager.shouldClose) return manager.shouldClose(*this);
    return true;
}

void MainWindowController::windowWillClose() {
    if (pageView->loaded()) hidePage(manager.platform().loop, pageView, nullptr);
    // The window manager may hold the last reference to this controller.
    const auto keep = shared_from_this();
    manager.closeMain(*this);
}

} // namespace quorin
