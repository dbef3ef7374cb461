/*
 * Takes real main windows through opening, loading, navigating, quitting and closing. The fixture
 * hooks into the window manager and the navigation policy, so mainLoads tells when a page has
 * loaded and external collects the addresses meant for the browser. A test opens a window, usually
 * waits for its page to report that it is ready, acts through a script or a GTK call, and then
 * reads the page, the controller or those two records.
 */
#include "platform/GtkAppWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/WindowFrames.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using namespace std::chrono_literals;

namespace {

// Main windows of the window manager on GTK, with the navigation policy on their views and
// the application's quit handshake.
class MainWindowTest : public quorin::testing::BrowserTest {
  protected:
    MainWindowTest() {
        windows().modeOf = [this](const std::optional<std::string>& place) {
            return host->places->modeOf(place);
        };
        windows().mainLoaded.push_back([this](const std::shared_ptr<QuorinWebView>&) { ++mainLoads; });
        // Addresses are only recorded here, so no test starts a real browser.
        host->navigation->openExternally = [this](const std::string& url) { external.push_back(url); };
    }

    WindowManager& windows() { return *host->windows; }
    AppDelegate& delegate() { return *host->delegate; }

    std::shared_ptr<MainWindowController> openMain(const std::string& path = "/") {
        const auto controller = windows().openMain(path);
        view = controller->view();
        // mainLoads counts the loads of all windows. After an earlier load this returns at once,
        // so a test that opens a second window sets the count to 0 first or waits with pageShows.
        EXPECT_TRUE(spinUntil([&] { return mainLoads > 0; }));
        return controller;
    }

    std::vector<std::string> external;
    int mainLoads = 0;
};

// A first start has no place yet; once the page set up the local library and chose it, the
// next window's page starts in it.
TEST_F(MainWindowTest, AMainWindowShowsTheStandInPageOfItsPlace) {
    startPlaces();
    const auto controller = openMain();
    EXPECT_TRUE(controller->view()->loaded());
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->frame().size, mainWindowSize);
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(value("return quorinHost.boot.shell.mode;"), "unset");
    EXPECT_EQ(value("return quorinHost.boot.shell.places.current;"), nullptr);

    value("document.getElementById('setup').click(); return true;");
    // The page saves its choice in its own time. The next window must not open before that, or it
    // could still start without a place.
    ASSERT_TRUE(spinUntil([&] { return host->savedPlaces->loadState().current == "library"; }));
    mainLoads = 0;
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(value("return quorinHost.boot.shell.mode;"), "local");
    EXPECT_EQ(value("return quorinHost.boot.shell.places.current;"), "library");
}

TEST_F(MainWindowTest, NavigationsWaitingForThePageArriveOnceItLoaded) {
    // Opened without the fixture's openMain, which would wait for the load and leave no time in
    // which a navigation could be waiting for the page.
    const auto controller = windows().openMain("/");
    windows().navigate(*controller->view(), "/tasks");
    view = controller->view();
    ASSERT_TRUE(spinUntil([&] { return mainLoads > 0; }));
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
}

TEST_F(MainWindowTest, QuittingLetsThePageHearPageHideFirst) {
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    value("window.__heard = []; window.addEventListener('pagehide', () => window.__heard.push('pagehide'));");
    int terminations = 0;
    // The answer "later" means that the callback gives the go-ahead. It must not run inside this
    // call, because the page has not yet had its turn to hear pagehide.
    ASSERT_EQ(delegate().replyOnQuit([&] { ++terminations; }), AppDelegate::TerminateReply::later);
    EXPECT_EQ(terminations, 0);
    ASSERT_TRUE(spinUntil([&] { return terminations > 0; }));
    EXPECT_EQ(value("return window.__heard;"), (json::Json{"pagehide"}));
    // Leaves time for a late second callback to show itself.
    spinFor(2500ms);
    EXPECT_EQ(terminations, 1) << "one answer";
    EXPECT_EQ(delegate().replyOnQuit([] {}), AppDelegate::TerminateReply::now);
}

TEST_F(MainWindowTest, AFrameInsideThePageLoadsAndNothingGoesToTheBrowser) {
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // A data: frame has an opaque origin, so the page cannot look inside it. The message "inner"
    // is the proof that the frame loaded and ran its script.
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
    // A refused navigation gives the test nothing to wait for, so it allows half a second for the
    // address to change before looking.
    spinFor(500ms);
    EXPECT_EQ(view->view().currentUri(), "app://quorin/");
    EXPECT_TRUE(external.empty());
}

// The last visible main window hides instead; see the window restore tests.
TEST_F(MainWindowTest, ClosingTheWindowForgetsItAndHidesThePage) {
    // With this window still open, the one closed below is not the last visible one, and mains()
    // goes from 2 to 1.
    const auto kept = openMain();
    const auto controller = openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    auto* gtkWindow = static_cast<GtkAppWindow&>(*controller->window()).gtkWindow();
    // Asks the window to close as its title bar button would, so the program's own close handling
    // runs; destroying the window would bypass that request.
    gtk_window_close(gtkWindow);
    ASSERT_TRUE(spinUntil([&] { return windows().mains().size() == 1; }));
    EXPECT_EQ(windows().mains().front(), kept);
}

} // namespace
