#include "app/WebViewNavigation.hpp"
#include "platform/GtkAppWindow.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/Navigation.hpp"
#include "shell/WindowFrames.hpp"
#include "shell/WindowManager.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using namespace std::chrono_literals;

namespace {

// Main windows of the window manager on GTK, with the navigation policy on their views and
// the application's quit handshake.
class MainWindowTest : public quorin::testing::BrowserTest {
  protected:
    MainWindowTest() {
        application = gtk_application_new("com.quorin.BrowserTests", G_APPLICATION_NON_UNIQUE);
        g_application_register(G_APPLICATION(application), nullptr, nullptr);
        auto makeWindow = [this]() -> std::shared_ptr<Window> {
            return std::make_shared<GtkAppWindow>(application, "Quorin", mainWindowSize,
                                                  mainWindowMinimumSize);
        };
        auto makeView = [this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& boot,
                               std::function<std::shared_ptr<Window>()> provider) {
            return factory->makeWebView(place, role, boot, std::move(provider), {0, 0, 1280, 820});
        };
        windows = std::make_unique<WindowManager>(
            WindowManager::Platform{loop, makeWindow, makeView, [] {}, defaults}, places);
        windows->modeOf = [this](const std::optional<std::string>& place) { return places.modeOf(place); };
        windows->mainLoaded.push_back([this](const std::shared_ptr<QuorinWebView>&) { ++mainLoads; });
        navigation = std::make_unique<Navigation>(loop, *windows, "https://app.quorin.com");
        navigation->openExternally = [this](const std::string& url) { external.push_back(url); };
        factory->viewMadeObservers.push_back([this](const std::shared_ptr<QuorinWebView>& made) {
            windows->addView(made);
            attachNavigation(*navigation, static_cast<quorin::WebKitWebView&>(made->view()));
        });
        delegate = AppDelegate::make({loop, *windows, places, scheme, [] {}, "quorin", false});
    }

    ~MainWindowTest() override {
        for (const auto& controller : windows->mains())
            controller->window()->setHandlers({});
        delegate.reset();
        windows.reset();
        spinFor(50ms);
        g_object_unref(application);
    }

    std::shared_ptr<MainWindowController> openMain(const std::string& path = "/") {
        const auto controller = windows->openMain(path);
        view = controller->view();
        EXPECT_TRUE(spinUntil([&] { return mainLoads > 0; }));
        return controller;
    }

    GtkApplication* application;
    Defaults defaults{temp / "defaults.json"};
    ScriptedPlaces places;
    std::unique_ptr<WindowManager> windows;
    std::unique_ptr<Navigation> navigation;
    std::shared_ptr<AppDelegate> delegate;
    std::vector<std::string> external;
    int mainLoads = 0;
};

TEST_F(MainWindowTest, AMainWindowShowsTheStandInPageOfTheLocalLibrary) {
    const auto controller = openMain();
    EXPECT_TRUE(controller->view()->loaded());
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->frame().size, (WindowSize{1280, 820}));
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(value("return quorinHost.boot.shell.mode;"), "local");
    EXPECT_EQ(value("return quorinHost.boot.shell.places.current;"), "library");
}

TEST_F(MainWindowTest, NavigationsWaitingForThePageArriveOnceItLoaded) {
    const auto controller = windows->openMain("/");
    windows->navigate(*controller->view(), "/tasks");
    view = controller->view();
    ASSERT_TRUE(spinUntil([&] { return mainLoads > 0; }));
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
}

TEST_F(MainWindowTest, QuittingLetsThePageHearPageHideFirst) {
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    value("window.__heard = []; window.addEventListener('pagehide', () => window.__heard.push('pagehide'));");
    int terminations = 0;
    ASSERT_EQ(delegate->replyOnQuit([&] { ++terminations; }), AppDelegate::TerminateReply::later);
    EXPECT_EQ(terminations, 0);
    ASSERT_TRUE(spinUntil([&] { return terminations > 0; }));
    EXPECT_EQ(value("return window.__heard;"), (json::Json{"pagehide"}));
    spinFor(2500ms);
    EXPECT_EQ(terminations, 1) << "one answer";
    EXPECT_EQ(delegate->replyOnQuit([] {}), AppDelegate::TerminateReply::now);
}

TEST_F(MainWindowTest, AFrameInsideThePageLoadsAndNothingGoesToTheBrowser) {
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    value("window.__frames = []; window.addEventListener('message', (e) => window.__frames.push(e.data));"
          "const frame = document.createElement('iframe');"
          "frame.src = 'data:text/html,<script>parent.postMessage(\"inner\", \"*\")</script>';"
          "document.body.append(frame);");
    ASSERT_TRUE(pageShows("window.__frames.includes('inner')"));
    EXPECT_TRUE(external.empty());
    EXPECT_EQ(view->view().currentUri(), "app://quorin/");
}

TEST_F(MainWindowTest, ThePageCannotTakeTheWindowAwayFromTheApplication) {
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    value("location.href = 'data:text/html,<p>elsewhere</p>';");
    spinFor(500ms);
    EXPECT_EQ(view->view().currentUri(), "app://quorin/");
    EXPECT_TRUE(external.empty());
}

TEST_F(MainWindowTest, ClosingTheWindowForgetsItAndHidesThePage) {
    const auto controller = openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    auto* gtkWindow = static_cast<GtkAppWindow&>(*controller->window()).gtkWindow();
    gtk_window_close(gtkWindow);
    ASSERT_TRUE(spinUntil([&] { return windows->mains().empty(); }));
}

} // namespace
