/*
 * Checks how the window manager opens, fronts, navigates and closes main windows, and how it
 * tracks pages of other roles. The tests run on the fixture's scripted windows: opening a window
 * goes through the fixture's factories, which record it in `windows` and `made`, and the test then
 * plays the user or the page. Navigation has two phases: paths sent before a page has loaded wait,
 * and `pageReady` delivers them in order before the loaded callbacks run. Activity order comes
 * from calls to `setActive`, so the order of the steps within a test matters.
 */
#include "shell/WindowManager.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/WindowFrames.hpp"
#include "tests/shell/WindowTesting.hpp"

using namespace quorin;
using namespace std::chrono_literals;

namespace {

class WindowManagerTest : public quorin::testing::WindowFixture {};

TEST_F(WindowManagerTest, ShowMainWithoutWindowsOpensOneAtThePathOrTheStart) {
    manager->showMain();
    ASSERT_EQ(manager->mains().size(), 1u);
    EXPECT_EQ(viewOf(*manager->mains()[0]).loads(), std::vector<std::string>{"app://quorin/"});
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(activations, 1);

    // Closing empties the list, so the next `showMain` has to open a new window and loads the
    // given path directly, query included, instead of sending a navigate command.
    manager->closeMain(*manager->mains()[0]);
    manager->showMain("/tasks?x=1");
    ASSERT_EQ(manager->mains().size(), 1u);
    EXPECT_EQ(viewOf(*manager->mains()[0]).loads(), std::vector<std::string>{"app://quorin/tasks?x=1"});
}

TEST_F(WindowManagerTest, ShowMainNavigatesTheFrontWindowOnceItsPageHasLoaded) {
    const auto controller = manager->openMain("/");
    auto& page = *controller->view();
    auto& view = viewOf(*controller);
    manager->navigate(page, "/notes/1");
    // The page has not loaded yet, so this path queues behind `/notes/1` on the existing window.
    // No second window is opened and no command reaches the page.
    manager->showMain("/tasks");
    EXPECT_EQ(manager->mains().size(), 1u);
    EXPECT_TRUE(commands(view).empty());

    finishLoading(page);
    // Both waiting paths arrive in the order they were asked for, so the page ends at the latest
    // one.
    EXPECT_EQ(commands(view), (std::vector<json::Json>{navigateTo("/notes/1"), navigateTo("/tasks")}));

    manager->showMain("/calendar");
    EXPECT_EQ(commands(view).back(), navigateTo("/calendar"));
    EXPECT_EQ(manager->mains().size(), 1u);
}

TEST_F(WindowManagerTest, TheFrontWindowIsTheKeyOneElseTheLastActiveVisibleOneElseAnyOne) {
    const auto first = manager->openMain("/");
    const auto second = manager->openMain("/");
    const auto third = manager->openMain("/");
    // Clears the active state of all three windows, so that the first check rests on past activity
    // alone.
    for (const auto& window : windows)
        window->setActive(false);

    // Without a key window: the visible one that was active last.
    EXPECT_EQ(manager->frontMain(), third);
    windows[1]->setActive(true);
    EXPECT_EQ(manager->frontMain(), second);
    windows[1]->setActive(false);
    windows[0]->setActive(true);
    EXPECT_EQ(manager->frontMain(), first);
    windows[0]->setActive(false);
    // Losing the active state does not cost a window its place: `first` was active last and stays
    // in front of `second` and `third`.
    EXPECT_EQ(manager->frontMain(), first);
    EXPECT_EQ(manager->frontToBack(), (std::vector{first, second, third}));

    // Minimised and hidden windows come last.
    windows[0]->setMinimized(true);
    // `first` was active more recently but is minimised, so the still visible `second` passes it.
    EXPECT_EQ(manager->frontMain(), second);
    windows[1]->hide();
    windows[2]->hide();
    // With no window plainly visible there is still an answer, so callers get an existing window
    // rather than null.
    EXPECT_EQ(manager->frontMain(), first);
}

TEST_F(WindowManagerTest, ClosingAWindowWhosePageNeverLoadedDropsItsNavigations) {
    const auto controller = manager->openMain("/");
    auto& page = *controller->view();
    auto& view = viewOf(*controller);
    manager->navigate(page, "/tasks");
    windows[0]->userCloses();
    EXPECT_TRUE(manager->mains().empty());
    EXPECT_TRUE(view.pending().empty()) << "no page-hide for a page that never loaded";

    // A late ready call for the closed page must not deliver `/tasks`, because closing the window
    // already dropped it.
    manager->pageReady(page);
    EXPECT_TRUE(commands(view).empty());
}

TEST_F(WindowManagerTest, OnlyMainPagesAnnounceThatTheyLoaded) {
    std::vector<QuorinWebView*> announced;
    manager->mainLoaded.push_back(
        [&](const std::shared_ptr<QuorinWebView>& view) { announced.push_back(view.get()); });
    // `announced` is not cleared between rounds, so `main` has to come last: the expected counts
    // are 0, 0 and then 1.
    for (const auto role : {ViewRole::runner, ViewRole::quickAdd, ViewRole::main}) {
        const auto page = addView(role, std::string("library"));
        manager->navigate(*page, "/inbox");
        page->markLoaded();
        // The waiting path is delivered to every role here, though only the main page is announced
        // through `mainLoaded`.
        manager->pageReady(*page);
        EXPECT_EQ(commands(*scripted(*page)), std::vector<json::Json>{navigateTo("/inbox")});
        EXPECT_EQ(announced.size(), role == ViewRole::main ? 1u : 0u);
    }
}

TEST_F(WindowManagerTest, PagesOfEveryRoleAreToldAfterTheirWaitingPaths) {
    std::vector<std::pair<QuorinWebView*, std::size_t>> told;
    // Stores how many commands the page had received when the callback ran. A count of 1 shows
    // that the waiting path went out first; 0 would mean the callback came too early.
    manager->pageLoaded.push_back([&](const std::shared_ptr<QuorinWebView>& view) {
        told.emplace_back(view.get(), commands(*scripted(*view)).size());
    });
    std::vector<std::pair<QuorinWebView*, std::size_t>> expected;
    for (const auto role : {ViewRole::runner, ViewRole::quickAdd, ViewRole::floating, ViewRole::main}) {
        const auto page = addView(role, std::string("library"));
        manager->navigate(*page, "/inbox");
        page->markLoaded();
        manager->pageReady(*page);
        expected.emplace_back(page.get(), 1u);
    }
    // The pages are gone by now, since each was owned inside its loop round. The stored pointers
    // are only compared, never dereferenced.
    EXPECT_EQ(told, expected);
}

TEST_F(WindowManagerTest, TheViewTableHoldsViewsWeakly) {
    auto page = addView(ViewRole::runner);
    EXPECT_EQ(manager->views().size(), 1u);
    // The lookup goes by the address of the underlying web view and gives back the page that owns
    // it. A null address finds nothing.
    EXPECT_EQ(manager->viewOf(&page->view()), page);
    EXPECT_EQ(manager->viewOf(nullptr), nullptr);
    // This was the last strong reference, so the table must stop listing the page without being
    // told of its end.
    page.reset();
    EXPECT_TRUE(manager->views().empty());
}

TEST_F(WindowManagerTest, BootRecords) {
    places.modes["library"] = "local";
    // `modeOf` is not replaced yet, so the "local" entry in `places` has no effect, and nothing is
    // stored in the defaults.
    EXPECT_EQ(manager->defaultBootstrap(std::string("library"), ViewRole::main).mode, "unset")
        << "before the places start, the mode is the stored one";
    manager->modeOf = [this](const std::optional<std::string>& place) { return places.modeOf(place); };
    for (const auto role :
         {ViewRole::main, ViewRole::runner, ViewRole::quickAdd, ViewRole::floating, ViewRole::menuNote}) {
        const auto boot = manager->defaultBootstrap(std::string("acct:u1"), role);
        EXPECT_EQ(boot.mode, "account");
        EXPECT_EQ(boot.place, "acct:u1");
        // The runner is the one role among these five whose boot record is marked as background.
        EXPECT_EQ(boot.background, role == ViewRole::runner);
        EXPECT_EQ(boot.start, std::nullopt);
    }
    defaults.set("quorin.shell.mode", "local");
    manager->modeOf = [this](const std::optional<std::string>&) { return storedShellMode(defaults); };
    EXPECT_EQ(manager->defaultBootstrap(std::nullopt, ViewRole::main).mode, "local");
    defaults.set("quorin.shell.mode", "other");
    // A stored value that is not a known mode reads as "unset" instead of being passed on to the
    // page.
    EXPECT_EQ(manager->defaultBootstrap(std::nullopt, ViewRole::main).mode, "unset");
}

TEST_F(WindowManagerTest, NewWindowsOpenInTheCurrentPlaceWithTheirBootRecord) {
    places.current = "acct:u1";
    manager->modeOf = [this](const std::optional<std::string>& place) { return places.modeOf(place); };
    const auto controller = manager->openMain("/");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].place, "acct:u1");
    EXPECT_EQ(made[0].role, ViewRole::main);
    EXPECT_EQ(made[0].bootstrap.mode, "account");
    // The provider given to the web view factory is called here after opening, and leads to the
    // same window that the controller holds.
    EXPECT_EQ(made[0].windowProvider(), controller->window());
    EXPECT_EQ(windows[0]->shownContent(), controller->view()->webView());
    EXPECT_EQ(controller->view()->window(), controller->window());
}

} // namespace
