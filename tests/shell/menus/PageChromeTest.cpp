/*
 * Checks how the page chrome combines saved accounts with what pages report, and how it picks the
 * view to act on. The first tests call the badge and title functions directly on a hand-made
 * places::State. The rest go through the fixture's chrome, which reads saved afresh through a
 * callback, so a test can fill it in at any point before the call. Opening a path either navigates
 * the front window or asks its page to switch place, and the tests tell the two apart by commands
 * and function calls.
 */
#include "tests/shell/menus/MenuTesting.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

places::Account account(std::string userId, std::string name, std::string email, std::int64_t unread = 0) {
    places::Account made;
    made.userId = std::move(userId);
    made.name = std::move(name);
    made.email = std::move(email);
    made.unread = unread;
    return made;
}

TEST(DockBadge, SavedCountsOfAccountsNoPageReportedForAddToTheReportedOnes) {
    places::State saved;
    saved.accounts = {account("u1", "", "", 3), account("u2", "", "", 4)};
    // A reported count replaces the saved one of the same account, even when it is zero: with u1
    // reported as 0 only u2's 4 remains. Other keys simply add up, so an empty key with 2 gives 2
    // + 3 + 4 = 9.
    const struct {
        std::map<std::string, std::int64_t> reported;
        std::int64_t total;
    } rows[] = {
        {{}, 7},
        {{{"acct:u1", 10}}, 14},
        {{{"acct:u1", 0}}, 4},
        {{{"acct:u1", 50}, {"acct:u2", 60}, {"library", 40}}, 150},
        {{{"", 2}}, 9},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dockBadgeTotal(saved, row.reported), row.total);
}

TEST(PlaceTitles, NameTheLibraryAndEachAccount) {
    places::State saved;
    saved.library = true;
    // The three accounts cover the fallbacks for a title: the name, then the email, then a fixed
    // text.
    saved.accounts = {account("u1", "Ada", "ada@example.org"), account("u2", "", "bo@example.org"),
                      account("u3", "", "")};
    EXPECT_EQ(placeIdsOf(saved), (std::vector<std::string>{"library", "acct:u1", "acct:u2", "acct:u3"}));
    // A place that is not among the saved ones, or no place at all, has no title rather than a
    // default one.
    const std::pair<std::optional<std::string>, std::optional<std::string>> rows[] = {
        {"library", "On this Mac"},    {"acct:u1", "Ada"},        {"acct:u2", "bo@example.org"},
        {"acct:u3", "Quorin account"}, {"acct:u9", std::nullopt}, {std::nullopt, std::nullopt},
        {"elsewhere", std::nullopt},
    };
    for (const auto& [place, title] : rows)
        EXPECT_EQ(placeTitleOf(saved, place), title) << place.value_or("none");
    saved.library = false;
    EXPECT_EQ(placeIdsOf(saved).front(), "acct:u1");
}

using PageChromeTest = MenuFixture;

TEST_F(PageChromeTest, TheBadgeShowsTheTotal) {
    saved.accounts = {account("u1", "", "", 3)};
    state.badgeCounts["library"] = 2;
    // Shows 2 for the library plus the saved 3. Once u1 reports 0, its saved count no longer
    // applies and the total drops to 2.
    chrome.updateDockBadge();
    state.badgeCounts["acct:u1"] = 0;
    chrome.updateDockBadge();
    EXPECT_EQ(badge.shown, (std::vector<std::int64_t>{5, 2}));
}

TEST_F(PageChromeTest, WaitingWorkRunsOnceWhenThePageLoads) {
    const auto view = addView(ViewRole::quickAdd);
    const auto other = addView(ViewRole::main);
    std::vector<std::string> ran;
    chrome.whenLoaded(view, [&](const std::shared_ptr<QuorinWebView>& loaded) {
        EXPECT_EQ(loaded, view);
        ran.push_back("first");
    });
    chrome.whenLoaded(view, [&](const std::shared_ptr<QuorinWebView>&) { ran.push_back("second"); });
    // Work is kept per view, so another page's load must not set it off.
    chrome.pageDidLoad(other);
    EXPECT_TRUE(ran.empty());
    chrome.pageDidLoad(view);
    // The second load finds nothing left to run; both pieces ran once, in the order they were
    // added.
    chrome.pageDidLoad(view);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PageChromeTest, SwitchingToAnotherPlaceAsksThePage) {
    saved.library = true;
    saved.accounts = {account("u1", "Ada", "")};
    const auto main = loadedMain();
    // The window is in the library, so u1 is another place and the page itself is asked to switch.
    // Without a path it is sent to /documents.
    chrome.switchPlaceInPage(std::nullopt, "acct:u1");
    chrome.switchPlaceInPage("/d/NOTE", "acct:u1");
    const auto& calls = viewOf(*main).functionCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].body.find("p.switchTo(id, { path })"), std::string::npos);
    EXPECT_EQ(calls[0].arguments, (Json{{"id", "acct:u1"}, {"path", "/documents"}}));
    EXPECT_EQ(calls[1].arguments, (Json{{"id", "acct:u1"}, {"path", "/d/NOTE"}}));
}

TEST_F(PageChromeTest, TheCurrentOrAnUnknownPlaceOpensThePathInTheFrontWindow) {
    saved.library = true;
    const auto main = loadedMain();
    chrome.switchPlaceInPage("/tasks", "library");
    // An account that is not saved cannot be switched to, so the path opens in the place already
    // shown.
    chrome.switchPlaceInPage("/inbox", "acct:gone");
    chrome.switchPlaceInPage("/today", std::nullopt);
    // Only a path that starts with a single slash is opened. Two slashes would name a host in a
    // URL, and a relative path has no slash at all; neither leaves a command in the list below.
    chrome.switchPlaceInPage("//evil.example/x", "library");
    chrome.switchPlaceInPage("relative", std::nullopt);
    EXPECT_EQ(commands(viewOf(*main)),
              (std::vector<Json>{navigateTo("/tasks"), navigateTo("/inbox"), navigateTo("/today")}));
    EXPECT_EQ(manager->mains().size(), 1u);
}

TEST_F(PageChromeTest, WithoutAMainWindowThePathOpensOne) {
    // The path is refused but a window still opens, at the root.
    chrome.switchPlaceInPage("//x", std::nullopt);
    ASSERT_EQ(manager->mains().size(), 1u);
    EXPECT_EQ(viewOf(*manager->mains().front()).loads().back(), "app://quorin/");
}

TEST_F(PageChromeTest, TheKeyViewMayBeOfAnyRole) {
    const auto main = loadedMain();
    EXPECT_EQ(chrome.keyWebView(), main->view());
    EXPECT_EQ(chrome.currentPageView(), main->view());
    // No window is key while the application is still active, so there is no current page, even
    // though a main window is visible.
    windowOf(*main).setActive(false);
    EXPECT_EQ(chrome.keyWebView(), nullptr);
    EXPECT_EQ(chrome.currentPageView(), nullptr) << "the application is active with no main window key";
    windowOf(*main).hide();
    // In the background the front visible main window would count as current, but this one has
    // been hidden.
    active = false;
    EXPECT_EQ(chrome.currentPageView(), nullptr) << "no visible main window";
}

} // namespace

// A recent note picked from the status item or the launcher while the lock covers the pages
// opens nothing in them.
TEST_F(PageChromeTest, NoPlaceOrPathOpensWhileThePagesAreCovered) {
    saved.library = true;
    saved.accounts = {account("u1", "Ada", "")};
    const auto main = loadedMain();
    // Opening the window has already loaded a page, so the test compares against this count
    // instead of zero.
    const auto loads = viewOf(*main).loads().size();
    chrome.pagesCovered = [] { return true; };
    // Tries both routes, the switch to another place and the plain navigation within the library,
    // since each could reach the page separately.
    chrome.switchPlaceInPage("/d/NOTE", "acct:u1");
    chrome.switchPlaceInPage("/d/NOTE", "library");
    EXPECT_TRUE(viewOf(*main).functionCalls().empty());
    EXPECT_EQ(viewOf(*main).loads().size(), loads);
    EXPECT_TRUE(commands(viewOf(*main)).empty());
}
