/*
 * Builds the real menu controller, page chrome, zoom and app actions on the window fixture and
 * replaces their outer ends with recorders. A command enters through menu.perform and comes out in
 * a page's messages, in systemActions, in found or, by way of actions, in printed. Tests steer it
 * through the plain fields, which the callbacks read at each call.
 */
#pragma once
// The menu controller, the app actions, page zoom and the pages' chrome over the window
// manager's scripted windows.
#include "shell/menus/AppActions.hpp"
#include "shell/menus/MainMenu.hpp"
#include "tests/shell/WindowTesting.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace quorin::testing {

class RecordingBadge final : public DockBadge {
  public:
    void show(std::int64_t count) override { shown.push_back(count); }
    std::vector<std::int64_t> shown;
};

class MenuFixture : public WindowFixture {
  protected:
    // Closes the loop between the two objects: chrome is built before menu, so its hook to the
    // menu can only be set once both exist.
    MenuFixture() {
        chrome.flushPending = [this](const std::shared_ptr<QuorinWebView>& view) { menu.flushPending(view); };
        menu.findInView = [this](QuorinWebView& view, menus::FindAction action) {
            found.emplace_back(&view, action);
        };
    }

    // The page commands a view's page received, in order.
    static std::vector<std::string> menuCommands(const QuorinWebView& page) {
        // Other kinds of message to the page are skipped, so tests can compare the whole list.
        std::vector<std::string> ids;
        for (const auto& data : commands(*scripted(page)))
            if (data.value("type", "") == "menu") ids.push_back(data.value("id", ""));
        return ids;
    }

    // A main window whose page has loaded.
    std::shared_ptr<MainWindowController> loadedMain(const std::string& path = "/") {
        // Finishes the load without calling chrome.pageDidLoad; a test that expects waiting work
        // to run must call that itself.
        auto controller = manager->openMain(path);
        finishLoading(*controller->view());
        return controller;
    }

    // Members are built in this order, and the later ones take references to the earlier: chrome
    // uses state and badge, actions uses chrome and zoom, and menu uses them all. Keep menu last.
    DesktopState state;
    RecordingBadge badge;
    bool active = true;
    bool otherKeyWindow = false;
    int otherWindowCloses = 0;
    places::State saved;
    std::vector<std::string> systemActions;
    std::vector<std::pair<QuorinWebView*, menus::FindAction>> found;
    std::vector<QuorinWebView*> printed;
    PageChrome chrome{{*manager, state, badge, [this] { return active; }, [this] { return saved; }}};
    menus::PageZoom zoom{defaults, *manager};
    menus::AppActions actions{{*manager, chrome, zoom, defaults, [this] { ++activations; },
                               [this](QuorinWebView& view) { printed.push_back(&view); }}};
    menus::MainMenu menu{{
        chrome,
        state.pageStates,
        *manager,
        zoom,
        [this] {
            return otherKeyWindow || std::ranges::any_of(windows, [](const auto& w) { return w->isKey(); });
        },
        [this] { ++otherWindowCloses; },
        [this](const std::string& selector) { systemActions.push_back(selector); },
        [this](const std::string& command) { actions.run(command); },
    }};
};

} // namespace quorin::testing
