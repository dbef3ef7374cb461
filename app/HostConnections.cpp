// The shell's parts meet through their hooks: the settings, the menus, the windows and the
// panels are made apart, and here each is handed what it needs of the others.
#include "app/Host.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/Updater.hpp"

namespace quorin {

void Host::connectParts() {
    auto& hooks = chrome->hooks;
    hooks.refreshStatusItem = [this] { statusItem->refresh(); };
    hooks.refreshMenuBarNoteKey = [this] { menuActions->refreshMenuBarNoteKey(); };
    hooks.updateDockBadge = [this] { pageChrome->updateDockBadge(); };
    hooks.toggleMenuBarNote = [this] { toggleMenuBarNote(); };

    appActions->showQuickAdd = [this] { quickAdd->show(); };
    dockActions->showQuickAdd = [this] { quickAdd->show(); };
    appActions->showMenuBarNote = [this] {
        if (storedShellMode(config.appDefaults()) == "unset") {
            windows->showMain();
            return;
        }
        menuBarNote->ensureView();
        menuBarNote->note().show();
    };

    // No updater runs here, so the title hides the update item.
    mainMenu->updateTitleHook = Updater::itemTitle;

    statusHooks.perform = [this](const std::string& id) { mainMenu->perform(id); };
    statusHooks.switchPlaceInPage = [this](const std::string& path, const std::optional<std::string>& place) {
        pageChrome->switchPlaceInPage(path, place);
    };
    statusHooks.placeIds = [this] { return pageChrome->placeIds(); };
    statusHooks.placeTitle = [this](const std::string& place) { return pageChrome->placeTitle(place); };

    titleBar->placeIds = [this] { return pageChrome->placeIds(); };
    titleBar->placeTitle = [this](const std::optional<std::string>& place) {
        return pageChrome->placeTitle(place);
    };
    // The buttons sit at page points, which the zoom scales.
    zoom->applied.push_back([this] {
        for (const auto& controller : windows->mains())
            if (const auto window = controller->window()) titleBar->placeButtons(*window);
    });

    quickAdd->pageZoom = [](const QuorinWebView& view) { return view.view().pageZoom(); };
    quickAdd->whenLoaded = [this](QuorinWebView&, std::function<void()> action) {
        if (const auto page = quickAdd->view())
            pageChrome->whenLoaded(page, [action = std::move(action)](const auto&) { action(); });
    };
    quickAdd->forgetPageState = [this](const QuorinWebView&) {
        if (const auto page = quickAdd->view()) desktopState.pageStates.remove(page);
    };
    memoryRelief.releaseQuickAdd = [this] { quickAdd->releaseIfIdle(); };

    floats->windowTitle = [](const std::string& pageTitle) { return TitleBar::windowTitle(pageTitle); };
    floats->stateChanged = [this](Window& window) { titleBar->windowStateChanged(window); };
    floats->watchTitle = [](QuorinWebView& view, std::function<void(const std::string&)> changed) {
        // The handler lives in the platform view, so it goes with it.
        auto* page = &view.view();
        page->setTitleChanged([page, changed = std::move(changed)] { changed(page->title()); });
    };
}

} // namespace quorin
