/*
 * Opens main windows through a WindowManager on scripted windows and web views, and follows their
 * frames, reloads and closing. Frames go out through the shared defaults and come back when a
 * second manager opens its first window. A page that has loaded is sent a page-hide script before
 * it is let go, and time is moved by hand on the loop to show how long its answer is awaited.
 */
#include "shell/MainWindowController.hpp"

#include "shell/WindowFrames.hpp"
#include "tests/shell/WindowTesting.hpp"

using namespace quorin;
using namespace std::chrono_literals;

namespace {

class MainWindowControllerTest : public quorin::testing::WindowFixture {
  protected:
    // Half of the space that a 1280 by 820 window leaves free on the scripted screen, on each
    // axis.
    static constexpr WindowPoint centred{(ScriptedWindow::screen.width - 1280) / 2,
                                         (ScriptedWindow::screen.height - 820) / 2};
};

TEST_F(MainWindowControllerTest, TheFirstWindowIsCentredAndLaterOnesCascadeFromTheFrontOne) {
    manager->openMain("/");
    EXPECT_EQ(windows[0]->frame(), (WindowFrame{centred, {1280, 820}}));

    windows[0]->userSetsFrame({WindowPoint{100, 50}, {1000, 700}});
    manager->openMain("/");
    // Each new window takes the front one's size and moves 24 points right and down: 100 + 24 =
    // 124 and 50 + 24 = 74. The third steps on from the second, not from the first.
    EXPECT_EQ(windows[1]->frame(), (WindowFrame{WindowPoint{124, 74}, {1000, 700}}));
    manager->openMain("/");
    EXPECT_EQ(windows[2]->frame(), (WindowFrame{WindowPoint{148, 98}, {1000, 700}}));
}

TEST_F(MainWindowControllerTest, OnlyTheFirstWindowsFrameIsSavedAndALaterLaunchRestoresIt) {
    manager->openMain("/");
    manager->openMain("/");
    windows[0]->userSetsFrame({WindowPoint{10, 20}, {1000, 700}});
    windows[1]->userSetsFrame({WindowPoint{500, 500}, {900, 600}});
    EXPECT_EQ(savedFrame(defaults, "QuorinMain"), (WindowFrame{WindowPoint{10, 20}, {1000, 700}}));

    auto later = std::make_unique<WindowManager>(platform(), places);
    // Swapping keeps the first manager alive in `later` until the test ends, while the new one
    // starts with no windows and has just the defaults to go by.
    std::swap(manager, later);
    manager->openMain("/");
    EXPECT_EQ(windows.back()->frame(), (WindowFrame{WindowPoint{10, 20}, {1000, 700}}));
    EXPECT_EQ(windows.back()->centerCount(), 0);
}

TEST_F(MainWindowControllerTest, WithoutPositionsOnlySizesAreSavedAndRestored) {
    placeable = false;
    manager->openMain("/");
    windows[0]->userSetsFrame({std::nullopt, {1100, 700}});
    EXPECT_EQ(savedFrame(defaults, "QuorinMain"), (WindowFrame{std::nullopt, {1100, 700}}));

    auto later = std::make_unique<WindowManager>(platform(), places);
    std::swap(manager, later);
    manager->openMain("/");
    EXPECT_EQ(windows.back()->frame(), (WindowFrame{std::nullopt, {1100, 700}}));
    EXPECT_EQ(windows.back()->centerCount(), 1) << "the compositor places it";
}

TEST_F(MainWindowControllerTest, SavedFramesThatCannotBeReadAreIgnored) {
    // A value that is no object, a zero width and a fractional width each make the whole frame
    // unreadable.
    for (const auto& stored : {json::Json("x"), json::Json{{"width", 0}, {"height", 700}},
                               json::Json{{"width", 900.5}, {"height", 700}}}) {
        defaults.set("windowFrame.QuorinMain", stored);
        EXPECT_EQ(savedFrame(defaults, "QuorinMain"), std::nullopt) << stored;
    }
    // A bad x costs the position but not the size, and the good y goes with it. The stored 300 by
    // 200 is read back unchanged and is raised to the minimum when a window opens.
    defaults.set("windowFrame.QuorinMain", {{"width", 300}, {"height", 200}, {"x", "1"}, {"y", 2}});
    EXPECT_EQ(savedFrame(defaults, "QuorinMain"), (WindowFrame{std::nullopt, {300, 200}}));
    manager->openMain("/");
    EXPECT_EQ(windows[0]->frame().size, (WindowSize{800, 480})) << "never below the minimum size";
}

TEST_F(MainWindowControllerTest, ReloadKeepsTheInAppPathAndQueryOrStartsOver) {
    // Path and query are kept in their encoded form and the fragment is dropped. An address
    // outside the app, or none, leads back to the root.
    const std::pair<std::string, std::string> cases[] = {
        {"app://quorin/notes/a%20b?x=1&y=2#frag", "app://quorin/notes/a%20b?x=1&y=2"},
        {"app://quorin", "app://quorin/"},
        {"https://elsewhere.example.test/a", "app://quorin/"},
        {"", "app://quorin/"},
    };
    const auto controller = manager->openMain("/");
    for (const auto& [current, expected] : cases) {
        viewOf(*controller).setCurrentUri(current);
        controller->reload(std::nullopt, std::nullopt);
        // Reloading puts in a fresh view, so the view is looked up again and its list holds just
        // the one load.
        EXPECT_EQ(viewOf(*controller).loads(), std::vector<std::string>{expected}) << current;
    }
    controller->reload(std::nullopt, "/tasks");
    EXPECT_EQ(viewOf(*controller).loads(), std::vector<std::string>{"app://quorin/tasks"});
}

TEST_F(MainWindowControllerTest, ReloadInAnotherPlaceRetiresTheOldPageAfterItsPageHide) {
    manager->modeOf = [this](const std::optional<std::string>& place) { return places.modeOf(place); };
    const auto controller = manager->openMain("/");
    // Holds on to the scripted view, which the controller gives up on reload, so that its later
    // loads can still be read.
    const auto old = scripted(*controller->view());
    finishLoading(*controller->view());

    controller->reload(std::optional<std::string>("acct:u1"), "/inbox");
    EXPECT_EQ(controller->place(), "acct:u1");
    EXPECT_EQ(made.back().bootstrap.mode, "account");
    EXPECT_EQ(windows[0]->shownContent(), controller->view()->webView());
    ASSERT_EQ(old->pending().size(), 1u);
    EXPECT_EQ(old->pending()[0].body, pageHideScript);
    EXPECT_EQ(old->loads().back(), "app://quorin/") << "blanked only after the page heard it";

    old->pending()[0].done({});
    EXPECT_EQ(old->loads().back(), "about:blank");
    // Runs past the one-second limit, so a timer left over from the answered page would blank it a
    // second time.
    loop.advance(2s);
    EXPECT_EQ(std::ranges::count(old->loads(), "about:blank"), 1) << "once";

    // A page that never answers is blanked after 1.0 s; one that never loaded at once.
    const auto second = scripted(*controller->view());
    second->markLoaded();
    // The outer optional is set and holds an empty inner one, which asks for no place. A plain
    // std::nullopt would leave the outer one empty, as in the call further down.
    controller->reload(std::optional<std::optional<std::string>>(std::in_place), std::nullopt);
    EXPECT_EQ(controller->place(), std::nullopt);
    loop.advance(999ms);
    EXPECT_NE(second->loads().back(), "about:blank");
    loop.advance(1ms);
    EXPECT_EQ(second->loads().back(), "about:blank");

    const auto third = scripted(*controller->view());
    controller->reload(std::nullopt, std::nullopt);
    EXPECT_EQ(third->loads().back(), "about:blank");
    EXPECT_TRUE(third->pending().empty());
}

TEST_F(MainWindowControllerTest, ClosingKeepsALoadedPageAliveUntilItHeardThePageHide) {
    // Weak pointers, so that the test itself does not keep the pages alive.
    std::weak_ptr<QuorinWebView> answering;
    std::weak_ptr<QuorinWebView> silent;
    for (auto* page : {&answering, &silent}) {
        const auto controller = manager->openMain("/");
        *page = controller->view();
        finishLoading(*controller->view());
    }
    // The fixture's list and the windows' content also own the views. Both are emptied so that the
    // closing code alone decides how long a page lives.
    made.clear();
    for (const auto& window : windows) {
        window->setContent(nullptr);
        window->userCloses();
    }
    EXPECT_TRUE(manager->mains().empty());
    ASSERT_FALSE(answering.expired());
    ASSERT_FALSE(silent.expired());

    // Refers into the page, which the answer below releases, so it must not be used after that.
    auto& pending = scripted(*answering.lock())->pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].body, pageHideScript);
    pending[0].done({});
    EXPECT_TRUE(answering.expired());

    loop.advance(999ms);
    EXPECT_FALSE(silent.expired());
    loop.advance(1ms);
    EXPECT_TRUE(silent.expired());
}

TEST_F(MainWindowControllerTest, AWindowThatMayNotCloseStays) {
    int asked = 0;
    manager->shouldClose = [&](MainWindowController&) {
        ++asked;
        return false;
    };
    const auto controller = manager->openMain("/");
    // A loaded page would be sent the page-hide script if closing went ahead, which gives the
    // empty list below its meaning.
    finishLoading(*controller->view());
    EXPECT_FALSE(windows[0]->userCloses());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(manager->mains().size(), 1u);
    EXPECT_TRUE(viewOf(*controller).pending().empty());
}

} // namespace
