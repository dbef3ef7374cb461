/*
 * Tests the title bar at two levels. Table tests call the static functions that work out titles,
 * button positions, drag areas and double-click actions from plain values. The fixture then
 * attaches scripted views and windows to a live TitleBar, changes them as a page, user or desktop
 * would, and reads back what was pushed to the page or done to the window. Views have to be
 * attached before their changes are followed, and some results arrive only once the loop has run
 * until idle.
 */
#include "shell/TitleBar.hpp"

#include "tests/shell/WindowTesting.hpp"

#include <limits>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// Outer white space goes first, then one suffix made of a middle dot, hyphen or bar and the
// product name. The match is exact, so an en dash or a small "q" keeps the suffix, and a doubled
// suffix loses only the last. If nothing is left, the product name is the title.
TEST(TitleBarTextTest, TheWindowTitleDropsTheProductSuffix) {
    const struct {
        std::optional<std::string> page;
        std::string window;
    } cases[] = {
        {std::nullopt, "Quorin"},
        {"", "Quorin"},
        {" \n\t \n", "Quorin"},
        {"Groceries", "Groceries"},
        {"  Groceries \n", "Groceries"},
        {"Groceries \u00b7 Quorin", "Groceries"},
        {"Groceries - Quorin", "Groceries"},
        {"Groceries | Quorin", "Groceries"},
        {"Groceries\t- Quorin\n", "Groceries"},
        {"- Quorin", "Quorin"},
        {"Groceries \u2013 Quorin", "Groceries \u2013 Quorin"},
        {"Groceries - quorin", "Groceries - quorin"},
        {"Quorin", "Quorin"},
        {"A - Quorin - Quorin", "A - Quorin"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TitleBar::windowTitle(each.page), each.window) << each.page.value_or("(none)");
}

// The spot is in page units and is scaled by the zoom; the button height is not. For {12, 0, 52}
// at 1.5 with buttons 14 high, x is 12 * 1.5 + 2 = 20 and y is (78 - 14) / 2 = 32. A band of 11 is
// lower than the buttons and would give -1.5, but y stops at 0; x 12.4 becomes the whole number
// 12.
TEST(TitleBarTextTest, ButtonsSitCentredInThePagesTitleBand) {
    const struct {
        ButtonSpot spot;
        double zoom;
        double buttonHeight;
        WindowPoint origin;
    } cases[] = {
        {{12, 0, 52}, 1, 14, {14, 19}}, {{0, 0, 0}, 1, 14, {2, 0}},      {{12, 0, 52}, 1.5, 14, {20, 32}},
        {{10, 4, 30}, 1, 24, {12, 7}},  {{10.4, 0, 11}, 1, 14, {12, 0}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TitleBar::buttonOrigin(each.spot, each.zoom, each.buttonHeight), each.origin)
            << each.spot.x << "," << each.spot.y << "," << each.spot.height << " at " << each.zoom;
}

// An entry needs exactly four finite numbers and no negative size. A rectangle of zero size is
// valid and kept.
TEST(TitleBarTextTest, RegionListsKeepTheirValidRectanglesWithinTheLimit) {
    const auto infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(
        TitleBar::regionRects(
            {{0, 0, 100, 40}, {1, 2, -1, 4}, {infinity, 0, 1, 1}, {1, 2, 3}, {0, 0, 0, 0}, {1, 2, 3, 4, 5}},
            200),
        (std::vector<PageRect>{{0, 0, 100, 40}, {0, 0, 0, 0}}));
    // The limit counts entries read, not rectangles kept: the first 200 of these include the
    // malformed one, which leaves 199.
    std::vector<std::vector<double>> many(250, {1, 1, 10, 10});
    many[0] = {1, 2};
    EXPECT_EQ(TitleBar::regionRects(many, 200).size(), 199u) << "entries past 200 are not read";
}

// Left and top edges belong to a rectangle, right and bottom edges do not. So x = 100 is outside
// the drag area, while x = 80 and y = 20 are already past the no-drag area and drag again. A
// no-drag area wins where the two overlap.
TEST(TitleBarTextTest, ADragPointIsInADragAreaAndNoNoDragArea) {
    const DragRegions regions{{{0, 0, 100, 40}}, {{60, 0, 20, 20}}};
    const struct {
        double x, y;
        bool drags;
    } cases[] = {
        {0, 0, true},   {99.9, 39.9, true},  {100, 10, false}, {10, 40, false}, {-0.1, 10, false},
        {60, 0, false}, {79.9, 19.9, false}, {80, 10, true},   {70, 20, true},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TitleBar::isDragPoint(regions, each.x, each.y), each.drags) << each.x << "," << each.y;
    EXPECT_FALSE(TitleBar::isDragPoint({}, 0, 0));
}

// Names are matched by case, and a setting that is unknown or absent falls back to "zoom", so
// "Minimize" does not minimize.
TEST(TitleBarTextTest, TheDesktopsDoubleClickSettingMapsToAnAction) {
    const struct {
        std::optional<std::string> setting;
        std::string action;
    } cases[] = {
        {"toggle-maximize", "zoom"}, {"minimize", "minimize"}, {"none", "none"},
        {"lower", "zoom"},           {"Minimize", "zoom"},     {std::nullopt, "zoom"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TitleBar::doubleClickAction(each.setting), each.action) << each.setting.value_or("(none)");
}

// Adds an installed TitleBar to the window fixture. The constructor body runs after the members
// are built, so titleBar is complete when install() is called.
class TitleBarTest : public WindowFixture {
  protected:
    TitleBarTest() { titleBar.install(); }

    // Opens a main window, attaches its page and runs the loop until idle, so the pushes and title
    // updates of the attachment have already happened when a test begins to count.
    std::shared_ptr<MainWindowController> openMain() {
        const auto controller = manager->openMain("/");
        titleBar.attach(controller->view());
        loop.runUntilIdle();
        return controller;
    }
    // The attributes pushed to a page, in order.
    static std::vector<Json> pushed(const ScriptedWebView& view) {
        std::vector<Json> found;
        for (const auto& call : view.functionCalls())
            if (call.body == "window.__quorinChrome && window.__quorinChrome(attrs)")
                found.push_back(call.arguments.at("attrs"));
        return found;
    }
    // The attributes of an ordinary page, with no vibrancy and no panel. The quick-add page
    // differs in both, so its test spells them out.
    static Json attributes(bool fullscreen, bool active) {
        return {{"fullscreen", fullscreen},
                {"active", active},
                {"keyboard", false},
                {"vibrancy", ""},
                {"panel", ""}};
    }

    std::optional<std::string> doubleClick;
    std::vector<std::optional<std::string>> themes;
    // Declared after doubleClick and themes because its callbacks use them; it is destroyed before
    // them. The double-click setting is fetched through a callback, so a test can change it
    // between presses.
    TitleBar titleBar{{*manager, loop, [this] { return doubleClick; },
                       [this](const std::optional<std::string>& theme) { themes.push_back(theme); }}};
};

TEST_F(TitleBarTest, ChromeAttributesFollowTheRoleAndTheWindow) {
    const auto controller = openMain();
    EXPECT_EQ(TitleBar::chromeAttributes(*controller->view()), attributes(false, true));
    windowOf(*controller).setFullScreen(true);
    windowOf(*controller).setActive(false);
    EXPECT_EQ(TitleBar::chromeAttributes(*controller->view()), attributes(true, false));

    const Json quickAdd = {{"fullscreen", false},
                           {"active", true},
                           {"keyboard", false},
                           {"vibrancy", "hud"},
                           {"panel", "quick-add"}};
    EXPECT_EQ(TitleBar::chromeAttributes(*addView(ViewRole::quickAdd)), quickAdd)
        << "active although not key";
    // These views have been given no window, so they read as neither active nor in full screen,
    // whatever their role.
    for (const auto role : {ViewRole::main, ViewRole::floating, ViewRole::menuNote})
        EXPECT_EQ(TitleBar::chromeAttributes(*addView(role)), attributes(false, false)) << viewRoleName(role);
}

TEST_F(TitleBarTest, ThePageHearsTheWindowStateWheneverItChanges) {
    const auto controller = openMain();
    auto& view = viewOf(*controller);
    auto& window = windowOf(*controller);
    // Loading and finishing add one push between them. With the one from opening and the four
    // window changes below, that makes the six expected, and the order shows that each change
    // sends the full state, not just the part that changed.
    view.setLoading(true);
    view.setLoading(false);
    loop.runUntilIdle();
    window.setActive(false);
    window.setFullScreen(true);
    window.setFullScreen(false);
    window.setActive(true);
    EXPECT_EQ(pushed(view), (std::vector<Json>{attributes(false, true), attributes(false, true),
                                               attributes(false, false), attributes(true, false),
                                               attributes(false, false), attributes(false, true)}));
    EXPECT_EQ(view.functionCalls().back().arguments.size(), 1u)
        << "only attrs, never spliced into the script";
    EXPECT_EQ(pushed(view).front(), attributes(false, true)) << "the first on showing the window";
}

TEST_F(TitleBarTest, MainAndQuickAddPagesDrawNoBackgroundOfTheirOwn) {
    const struct {
        ViewRole role;
        bool drawsBackground;
    } cases[] = {
        {ViewRole::main, false},    {ViewRole::quickAdd, false}, {ViewRole::floating, true},
        {ViewRole::menuNote, true}, {ViewRole::runner, true},
    };
    // The background is settled by attaching: main and quick-add views lose theirs, the other
    // roles keep it.
    for (const auto& row : cases) {
        const auto view = addView(row.role);
        titleBar.attach(view);
        EXPECT_EQ(scripted(*view)->drawsBackground(), row.drawsBackground) << viewRoleName(row.role);
    }
}

TEST_F(TitleBarTest, APagesOwnWindowOfAnyKindTellsItsStateToItsPagesOnly) {
    const auto controller = openMain();
    const auto floating = addView(ViewRole::floating);
    // This window was not opened through the manager, so the test reports its changes itself by
    // calling windowStateChanged().
    const auto window = std::make_shared<ScriptedWindow>();
    floating->setWindow(window);
    titleBar.attach(floating);
    // Counted beforehand, because opening the main window has already pushed to its page.
    const auto mainPushes = pushed(viewOf(*controller)).size();

    window->setActive(true);
    titleBar.windowStateChanged(*window);
    window->setFullScreen(true);
    titleBar.windowStateChanged(*window);
    EXPECT_EQ(pushed(*scripted(*floating)),
              (std::vector<Json>{attributes(false, true), attributes(true, true)}));
    EXPECT_EQ(pushed(viewOf(*controller)).size(), mainPushes) << "another window's page hears nothing";
    EXPECT_TRUE(window->placedControls().empty()) << "only main windows have their buttons placed";
}

TEST_F(TitleBarTest, AFinishedLoadTellsThePageReadyHookOnceTheAppPageLoaded) {
    std::vector<QuorinWebView*> told;
    titleBar.pageDidLoad = [&](QuorinWebView& view) { told.push_back(&view); };
    const auto controller = openMain();
    // The hook needs two things at once: the page marked as loaded, and loading finished. The
    // first finish comes without the mark and the second step has the mark but is still loading,
    // so only the last finish calls it.
    auto& view = viewOf(*controller);
    view.setLoading(false);
    loop.runUntilIdle();
    EXPECT_TRUE(told.empty());
    view.markLoaded();
    view.setLoading(true);
    loop.runUntilIdle();
    EXPECT_TRUE(told.empty()) << "still loading";
    view.setLoading(false);
    loop.runUntilIdle();
    EXPECT_EQ(told, (std::vector<QuorinWebView*>{controller->view().get()}));
}

TEST_F(TitleBarTest, AMainWindowTakesItsTitleFromThePage) {
    int refreshed = 0;
    titleBar.titleRefreshed = [&] { ++refreshed; };
    const auto controller = openMain();
    auto& window = windowOf(*controller);
    EXPECT_EQ(window.title(), "Quorin");
    EXPECT_EQ(refreshed, 1) << "once when attached";
    viewOf(*controller).setTitle("Groceries \u00b7 Quorin");
    EXPECT_EQ(window.title(), "Groceries");
    viewOf(*controller).setTitle("Groceries");
    // The opening title "Quorin" is missing from the list too, since the window already had it
    // when the page was attached.
    EXPECT_EQ(window.titlesSet(), (std::vector<std::string>{"Groceries"}))
        << "an equal title is not set again";
    // One from attaching and one from each of the two page titles, though the second title left
    // the window as it was.
    EXPECT_EQ(refreshed, 3) << "but the windows are saved again";
}

TEST_F(TitleBarTest, TheTitleNamesThePlaceOnlyWhenThereAreSeveral) {
    std::vector<std::string> ids{"library"};
    // Read again when a title changes, so a place added to ids later is seen without attaching the
    // page again.
    titleBar.placeIds = [&] { return ids; };
    titleBar.placeTitle = [](const std::optional<std::string>& place) -> std::optional<std::string> {
        if (place == "library") return "On this computer";
        return std::nullopt;
    };
    const auto controller = openMain();
    viewOf(*controller).setTitle("Groceries");
    EXPECT_EQ(controller->window()->title(), "Groceries");
    ids.push_back("acct:u1");
    // The suffix is dropped, leaving the same "Groceries" as before, so the place name is the one
    // difference that the second id makes.
    viewOf(*controller).setTitle("Groceries - Quorin");
    EXPECT_EQ(controller->window()->title(), "Groceries (On this computer)");
}

TEST_F(TitleBarTest, OnlyMainWindowsTakeTheirTitleFromThePage) {
    const auto view = addView(ViewRole::floating);
    const auto window = std::make_shared<ScriptedWindow>();
    view->setWindow(window);
    titleBar.attach(view);
    scripted(*view)->setTitle("Note");
    EXPECT_TRUE(window->titlesSet().empty());
}

TEST_F(TitleBarTest, ButtonsGoWhereThePageSaysExceptInFullScreen) {
    const auto controller = openMain();
    auto& window = windowOf(*controller);
    titleBar.placeButtons(window);
    EXPECT_TRUE(window.placedControls().empty()) << "no spot yet: where the desktop puts them";
    titleBar.setButtonSpot(window, {12, 0, 52});
    EXPECT_EQ(window.placedControls(), (std::vector<WindowPoint>{{14, 19}}));
    window.setFullScreen(true);
    // Remembered, not applied: leaving full screen places the buttons from this newer spot, at x
    // 20 + 2 = 22.
    titleBar.setButtonSpot(window, {20, 0, 52});
    EXPECT_EQ(window.placedControls().size(), 1u) << "untouched in full screen";
    window.setFullScreen(false);
    EXPECT_EQ(window.placedControls().back(), (WindowPoint{22, 19}));
    viewOf(*controller).setZoom(1.5);
    // A change of frame places the buttons again with the page's current zoom: x is 20 * 1.5 + 2 =
    // 32, and y is (52 * 1.5 - 14) / 2 = 32.
    window.userSetsFrame({WindowPoint{0, 0}, {1000, 700}});
    EXPECT_EQ(window.placedControls().back(), (WindowPoint{32, 32}));
}

TEST_F(TitleBarTest, APressOnADragAreaMovesTheWindow) {
    const auto controller = openMain();
    auto& view = viewOf(*controller);
    auto& window = windowOf(*controller);
    EXPECT_FALSE(view.press({1, 1, 10, 10})) << "no drag areas yet";
    // The first list holds the drag areas and the second the no-drag areas, both in page units. A
    // press that returns true was taken by the title bar; false leaves it to the page.
    titleBar.setDragRegions(*controller->view(), {{{0, 0, 100, 40}}, {{60, 0, 20, 20}}});
    EXPECT_TRUE(view.press({1, 1, 10, 10}));
    EXPECT_FALSE(view.press({1, 1, 65, 10})) << "a no-drag area goes to the page";
    EXPECT_FALSE(view.press({1, 1, 10, 50}));
    // Of the presses so far, just the one on the drag area began a move.
    ASSERT_EQ(window.movesBegun().size(), 1u);
    EXPECT_EQ(window.movesBegun()[0].x, 10);

    view.setZoom(2);
    EXPECT_FALSE(view.press({1, 1, 10, 90})) << "page point 45 is below the area";
    // Page point (75, 35): inside the drag area, and below the no-drag area that ends at y = 20.
    EXPECT_TRUE(view.press({1, 1, 150, 70}));
    view.setZoom(0.05);
    EXPECT_TRUE(view.press({1, 1, 9, 3.9})) << "zoom counts as 0.1: page point (90, 39)";
    EXPECT_FALSE(view.press({1, 1, 10, 3})) << "page point (100, 30)";

    titleBar.setDragRegions(*controller->view(), {});
    EXPECT_FALSE(view.press({1, 1, 1, 1})) << "a new call replaces the areas";
}

TEST_F(TitleBarTest, ADoubleClickOnADragAreaRunsTheDesktopsAction) {
    const auto controller = openMain();
    auto& view = viewOf(*controller);
    auto& window = windowOf(*controller);
    titleBar.setDragRegions(*controller->view(), {{{0, 0, 100, 40}}, {}});
    // The 2 marks a double click. With no setting stored the action is zoom, which maximizes the
    // window.
    EXPECT_TRUE(view.press({1, 2, 10, 10}));
    EXPECT_EQ(window.maximizeCount(), 1);
    doubleClick = "none";
    // The press is still taken when the action is "none", so the page does not receive it.
    EXPECT_TRUE(view.press({1, 2, 10, 10}));
    EXPECT_EQ(window.maximizeCount(), 1);
    EXPECT_FALSE(window.isMinimized());
    doubleClick = "minimize";
    EXPECT_TRUE(view.press({1, 2, 10, 10}));
    EXPECT_TRUE(window.isMinimized());
    // A double click must not start a move as well, or the window would be dragged while it
    // changes size.
    EXPECT_TRUE(window.movesBegun().empty());
}

TEST_F(TitleBarTest, AClosedWindowForgetsItsDragAreasAndSpot) {
    // Opens another main window first, so the one closed below is not the last.
    manager->openMain("/");
    const auto controller = openMain();
    const auto page = controller->view();
    titleBar.setDragRegions(*page, {{{0, 0, 100, 40}}, {}});
    titleBar.setButtonSpot(*controller->window(), {12, 0, 52});
    ASSERT_NE(titleBar.dragRegions(*page), nullptr);
    // The page is still held here, so its areas must go because the window closed, not because the
    // view was destroyed.
    windowOf(*controller).userCloses();
    EXPECT_EQ(titleBar.dragRegions(*page), nullptr);
}

// Each main window has its own theme, and the desktop is told one value for all of them: the
// shared theme, or none when they differ. The callback runs when that value changes, which is why
// repeating "dark" adds no entry.
TEST_F(TitleBarTest, ThePageThemeAppliesWhileEveryMainWindowAgrees) {
    const auto first = openMain();
    titleBar.setPageTheme("dark", false, *first->view());
    titleBar.setPageTheme("dark", false, *first->view());
    EXPECT_EQ(themes, (std::vector<std::optional<std::string>>{"dark"})) << "set once";
    const auto second = openMain();
    titleBar.setPageTheme("light", false, *second->view());
    EXPECT_EQ(themes.back(), std::nullopt) << "windows disagree: the desktop's own";
    titleBar.setPageTheme("dark", false, *second->view());
    EXPECT_EQ(themes.back(), "dark");
    // The flag outweighs the theme name passed with it: although both windows now say "dark", the
    // first counts as having none, so they no longer agree.
    titleBar.setPageTheme("dark", true, *first->view());
    EXPECT_EQ(themes.back(), std::nullopt) << "the system flag removes the window's own theme";
    windowOf(*first).userCloses();
    // The test lets the loop run after the close before it looks for the new common theme.
    loop.runUntilIdle();
    EXPECT_EQ(themes.back(), "dark") << "the remaining window's theme";
    const auto size = themes.size();
    titleBar.setPageTheme("light", false, *addView(ViewRole::floating));
    EXPECT_EQ(themes.size(), size) << "only main windows have a look of their own";
}

// The point pressed lies inside the area given, so the refusal comes from the view's role and not
// from a miss.
TEST_F(TitleBarTest, ARunnerViewIsLeftAlone) {
    const auto runner = addView(ViewRole::runner);
    titleBar.attach(runner);
    titleBar.setDragRegions(*runner, {{{0, 0, 100, 40}}, {}});
    EXPECT_FALSE(scripted(*runner)->press({1, 1, 10, 10}));
}

} // namespace
