/*
 * Keeps the main windows, their stacking order and a table of web views, and brings navigation
 * commands to pages. mainControllers owns the controllers, while order lists the same ones as bare
 * pointers, most recently activated first, so the two must change together. Paths for a page that
 * has not loaded wait in pending, keyed by the view's address, until pageReady sends them.
 */
#include "shell/WindowManager.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/MessageRouter.hpp"

#include <algorithm>

namespace quorin {

WindowManager::WindowManager(Platform platform, ShellPlaces& places)
    : parts(std::move(platform)), places(places) {
    currentPlace = [&places] { return places.currentPlace(); };
    // The place is ignored: by default one stored mode applies to all places.
    modeOf = [&defaults = parts.defaults](const std::optional<std::string>&) {
        return storedShellMode(defaults);
    };
    // This captures the manager itself, which therefore must stay at its address while the
    // function is in use.
    bootstrapOf = [this](const std::optional<std::string>& place, ViewRole role) {
        return defaultBootstrap(place, role);
    };
}

std::shared_ptr<MainWindowController> WindowManager::openMain(const std::string& path) {
    auto controller = MainWindowController::make(*this, currentPlace(), path);
    mainControllers.push_back(controller);
    // A new controller joins at the back and moves forward when its window is activated. It is
    // listed before show, so an activation reported during that call finds it.
    order.push_back(controller.get());
    controller->window()->show();
    return controller;
}

void WindowManager::showMain(const std::optional<std::string>& path) {
    // Any existing main window is reused, even a minimised one. Without a path its page stays
    // where it is.
    if (const auto front = frontMain()) {
        front->window()->show();
        parts.activate();
        if (path) navigate(*front->view(), *path);
        return;
    }
    openMain(path.value_or("/"));
    parts.activate();
}

std::shared_ptr<MainWindowController> WindowManager::frontMain() const {
    const auto sorted = frontToBack();
    // The key window wins, then the first one visible and not minimised, then simply the first.
    // With A minimised ahead of a visible B and neither key, B is chosen; if B is hidden too, A
    // is.
    for (const auto& controller : sorted)
        if (controller->window()->isKey()) return controller;
    for (const auto& controller : sorted)
        if (controller->window()->isVisible() && !controller->window()->isMinimized()) return controller;
    return sorted.empty() ? nullptr : sorted.front();
}

std::vector<std::shared_ptr<MainWindowController>> WindowManager::frontToBack() const {
    std::vector<std::shared_ptr<MainWindowController>> sorted;
    // The bare pointers are only compared, never followed; the result holds shared pointers, which
    // keep the controllers alive for the caller.
    for (const auto* wanted : order)
        for (const auto& controller : mainControllers)
            if (controller.get() == wanted) sorted.push_back(controller);
    return sorted;
}

void WindowManager::windowActivated(const MainWindowController& controller, bool active) {
    if (!active) return;
    const auto found = std::ranges::find(order, &controller);
    // A controller no longer listed is ignored, so a late activation cannot put a closed window
    // back into the order.
    if (found == order.end()) return;
    order.erase(found);
    order.insert(order.begin(), &controller);
}

void WindowManager::closeMain(const MainWindowController& controller) {
    std::erase_if(mainControllers, [&](const auto& each) { return each.get() == &controller; });
    std::erase(order, &controller);
    if (const auto& view = controller.view()) pending.erase(view.get());
}

void WindowManager::navigate(QuorinWebView& view, const std::string& path) {
    if (view.loaded()) {
        sendNavigate(view, path);
        return;
    }
    pending[&view].push_back(path);
}

void WindowManager::pageReady(QuorinWebView& view) {
    std::vector<std::string> paths;
    // The waiting paths leave the table before the first is sent, so a later call does not repeat
    // them. They go out in the order they were requested.
    if (const auto found = pending.find(&view); found != pending.end()) {
        paths = std::move(found->second);
        pending.erase(found);
    }
    for (const auto& path : paths)
        sendNavigate(view, path);
    // Observers need a shared pointer, which only the view table can supply; a view never added
    // there still gets its paths, but no observer hears of it.
    const auto shared = viewOf(&view.view());
    if (!shared) return;
    // The loop walks a copy, so an observer may change the registry meanwhile; one added during
    // the loop first hears of the next page.
    const auto loaded = pageLoaded;
    for (const auto& observer : loaded)
        observer(shared);
    if (view.role() != ViewRole::main) return;
    const auto observers = mainLoaded;
    for (const auto& observer : observers)
        observer(shared);
}

Bootstrap WindowManager::defaultBootstrap(const std::optional<std::string>& place, ViewRole role) const {
    Bootstrap boot;
    boot.mode = modeOf(place);
    boot.place = place;
    // Only the runner role is marked as background; the menuNote view is not, although it is
    // hidden too.
    boot.background = role == ViewRole::runner;
    boot.server = places.serverForPlace(place);
    return boot;
}

void WindowManager::addView(const std::shared_ptr<QuorinWebView>& view) {
    std::erase_if(viewTable, [](const auto& entry) { return entry.expired(); });
    // A view made where a released one lived must not inherit its waiting paths.
    pending.erase(view.get());
    viewTable.push_back(view);
}

std::vector<std::shared_ptr<QuorinWebView>> WindowManager::views() const {
    std::vector<std::shared_ptr<QuorinWebView>> live;
    for (const auto& entry : viewTable)
        if (auto view = entry.lock()) live.push_back(std::move(view));
    return live;
}

// Matches by the platform view's address; null or an unknown view gives null.
std::shared_ptr<QuorinWebView> WindowManager::viewOf(const WebView* view) const {
    for (const auto& entry : viewTable)
        if (auto live = entry.lock(); live && &live->view() == view) return live;
    return nullptr;
}

void WindowManager::sendNavigate(const QuorinWebView& view, const std::string& path) {
    // The braces build a JSON object, which emitScript requires: other data would reach the page
    // as an empty object, without the path.
    view.events()->emit(std::string(desktopPlugin), "command", {{"type", "navigate"}, {"path", path}});
}

} // namespace quorin
