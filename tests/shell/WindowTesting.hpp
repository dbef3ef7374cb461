#pragma once
// The window manager on scripted windows and web views, over the manual loop.
#include "platform/Defaults.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/ViewEvents.hpp"
#include "shell/WindowManager.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorin::testing {

// What one call of the web view factory was given and what it made. It holds the page strongly, so
// a test can still look at a page after its window has closed.
struct MadeView {
    std::shared_ptr<ScriptedWebView> view;
    std::shared_ptr<QuorinWebView> page;
    std::optional<std::string> place;
    ViewRole role;
    Bootstrap bootstrap;
    std::function<std::shared_ptr<Window>()> windowProvider;
};

class WindowFixture : public ::testing::Test {
  protected:
    // Runs after all members are built, the manager included, so these places count for windows
    // opened later and not for the manager's construction.
    WindowFixture() {
        places.current = "library";
        places.modes["acct:u1"] = "account";
    }

    // Called while `manager` is being initialised. The lambdas only capture `this` and run when a
    // window is opened, but `loop` and `defaults` are used at once and must be declared before
    // `manager`.
    WindowManager::Platform platform() {
        return {loop,
                [this] {
                    auto window = std::make_shared<ScriptedWindow>(placeable);
                    windows.push_back(window);
                    return window;
                },
                [this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& bootstrap,
                       std::function<std::shared_ptr<Window>()> provider) {
                    auto page = addView(role, place);
                    made.push_back({scripted(*page), page, place, role, bootstrap, std::move(provider)});
                    return page;
                },
                [this] { ++activations; }, defaults};
    }

    // A page as the web view factory makes it, entered in the window manager's table.
    std::shared_ptr<QuorinWebView> addView(ViewRole role, std::optional<std::string> place = std::nullopt) {
        // The manager's table is weak, so the returned pointer is what keeps a directly added page
        // alive. The evaluator is the one set at this moment; a test has to set it before the page
        // is made.
        auto view = std::make_shared<ScriptedWebView>();
        view->setEvaluator(evaluator);
        auto page = std::make_shared<QuorinWebView>(std::move(place), role, ViewFrame{}, view,
                                                    ViewEvents::make(loop));
        page->events()->setView(view);
        manager->addView(page);
        return page;
    }
    // The cast is unchecked and holds only because `addView` gives each page a `ScriptedWebView`.
    static std::shared_ptr<ScriptedWebView> scripted(const QuorinWebView& page) {
        return std::static_pointer_cast<ScriptedWebView>(page.webView());
    }

    // The page's emitted events of one kind, as their data.
    static std::vector<json::Json> commands(const ScriptedWebView& view) {
        std::vector<json::Json> found;
        for (const auto& call : view.functionCalls())
            if (call.arguments.value("event", "") == "command") found.push_back(call.arguments["data"]);
        return found;
    }

    static json::Json navigateTo(const std::string& path) { return {{"type", "navigate"}, {"path", path}}; }

    // The page finishes loading its first application page.
    void finishLoading(QuorinWebView& page) {
        auto& view = *scripted(page);
        // Takes the last requested address, so the view must have loaded something. Pages made
        // directly with `addView` have no load, and their tests call `markLoaded` and `pageReady`
        // themselves.
        view.setCurrentUri(view.loads().back());
        view.markLoaded();
        manager->pageReady(page);
    }

    static ScriptedWebView& viewOf(const MainWindowController& controller) {
        return *scripted(*controller.view());
    }
    static ScriptedWindow& windowOf(const MainWindowController& controller) {
        return static_cast<ScriptedWindow&>(*controller.window());
    }

    TempFolder folder;
    ManualRunLoop loop;
    Defaults defaults{folder.path / "defaults.json"};
    ScriptedPlaces places;
    bool placeable = true;
    ScriptedWebView::Evaluator evaluator;
    std::vector<std::shared_ptr<ScriptedWindow>> windows;
    std::vector<MadeView> made;
    int activations = 0;
    // Declared last: it is built after everything it refers to and destroyed before it.
    std::unique_ptr<WindowManager> manager = std::make_unique<WindowManager>(platform(), places);
};

} // namespace quorin::testing
