/*
 * Tests the desktop calls through which a page deals with its window's frame: button placement,
 * drag areas, theme, state and closing. Each call goes through a router built for one page, whose
 * context finds the window through a weak reference, and on to a title bar attached to the
 * fixture's window manager. Unusable options are answered with the same empty object as good ones,
 * so those tests judge by the effects: points placed, areas stored, themes recorded. Two tests at
 * the start cover the option reader and the order of the built-in calls.
 */
#include "platform/testing/ManualRunLoop.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/TitleBar.hpp"
#include "tests/shell/BridgeOutcomes.hpp"
#include "tests/shell/WindowTesting.hpp"

#include <limits>
#include <set>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

constexpr const char* chromeCalls[] = {"placeWindowButtons", "chromeHello", "dragRegions", "pageTheme",
                                       "closeWindow"};

TEST(NumberListsOptionTest, ReadsArraysOfNumbersAndNothingElse) {
    // Errors count at two levels. An element that is not an array empties the whole result, while
    // a value that is not a number is only left out of its own list: [1.5, "2", null, {}, -3]
    // gives {1.5, -3}. Booleans are not numbers here, so [true, 5] gives {5}, and an empty inner
    // list is kept as an empty list.
    const struct {
        Json value;
        std::vector<std::vector<double>> lists;
    } cases[] = {
        {Json::array({Json::array({0, 0, 100, 40}), Json::array({true, 5})}), {{0, 0, 100, 40}, {5}}},
        {Json::array({Json::array({0, 0, 100, 40}), "text"}), {}},
        {Json::array({Json::array({1.5, "2", nullptr, Json::object(), -3})}), {{1.5, -3}}},
        {Json::array({Json::array()}), {{}}},
        {Json::array(), {}},
        {Json::object(), {}},
        {"[[1, 2]]", {}},
        {4, {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(numberListsOption({{"drag", each.value}}, "drag"), each.lists) << each.value.dump();
    // A missing option reads the same as one without usable lists.
    EXPECT_TRUE(numberListsOption(Json::object(), "drag").empty());
}

TEST(ChromeCallOrderTest, TheChromeCallsSitWhereTheDispatchTriesThem) {
    std::vector<std::string_view> names;
    for (const auto& builtIn : desktopBuiltIns())
        names.push_back(builtIn.name);
    // Gives the position of a name in the table, or the table's size for a name that is not in it.
    const auto at = [&](std::string_view name) { return std::ranges::find(names, name) - names.begin(); };
    // Checks with + 1 demand direct neighbours; the greater and less checks below fix only the
    // relative order, so other calls may sit between those.
    EXPECT_EQ(at("placeWindowButtons"), at("setSettings") + 1);
    EXPECT_EQ(at("pauseShortcut"), at("placeWindowButtons") + 1);
    EXPECT_EQ(at("chromeHello"), at("openInMain") + 1);
    for (const auto* name : {"dragRegions", "setMenuState", "pageTheme", "closeWindow", "spelling"})
        EXPECT_GT(at(name), at("chromeHello")) << name;
    EXPECT_LT(at("dragRegions"), at("setMenuState"));
    EXPECT_LT(at("setMenuState"), at("pageTheme"));
    EXPECT_LT(at("pageTheme"), at("closeWindow"));
    EXPECT_EQ(at("spelling"), at("closeWindow") + 1);
}

class WindowChromeCallsTest : public WindowFixture {
  protected:
    WindowChromeCallsTest() {
        // The state only points to the title bar, which the fixture owns. A null pointer here is
        // what makes the chrome calls unavailable.
        state.titleBar = &titleBar;
        titleBar.install();
        // Counts each ask and agrees to it, so a test can tell a window that was asked to close
        // from one that was closed directly.
        manager->shouldClose = [this](MainWindowController&) {
            ++closeAsks;
            return true;
        };
    }

    // A router for a page in a view; `window` is what the page's context answers.
    std::shared_ptr<DesktopRouter> routerFor(const std::shared_ptr<QuorinWebView>& page) {
        // Both lookups hold the page weakly, so a router kept by a test does not keep its page
        // alive. Once the page is gone, place and window simply come back empty.
        std::weak_ptr<QuorinWebView> weak = page;
        BridgeContext context{[weak]() -> std::optional<std::string> {
                                  const auto alive = weak.lock();
                                  return alive ? alive->place : std::nullopt;
                              },
                              [weak]() -> std::shared_ptr<Window> {
                                  const auto alive = weak.lock();
                                  return alive ? alive->window() : nullptr;
                              },
                              page->events()};
        return std::make_shared<DesktopRouter>(
            DesktopRouter::Parts{context, weak, methods, state, defaults, services});
    }

    Outcome<Json> call(DesktopRouter& router, const std::string& method,
                       const Json& options = Json::object()) {
        // Runs the call to its end on the loop and keeps a thrown error in the outcome, for tests
        // that expect a failure; answer() below is for calls that should succeed.
        return runToEnd(loop, router.routeDesktopCall(method, options));
    }
    Json answer(DesktopRouter& router, const std::string& method, const Json& options = Json::object()) {
        return answerOf(call(router, method, options), method);
    }

    // Declared ahead of the methods because they are built from it.
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    std::vector<std::optional<std::string>> themes;
    // The last callback receives the theme to apply and only records it; nullopt stands for
    // following the system.
    TitleBar titleBar{{*manager, loop, [] { return std::nullopt; },
                       [this](const std::optional<std::string>& theme) { themes.push_back(theme); }}};
    int closeAsks = 0;
};

TEST_F(WindowChromeCallsTest, WithoutTheTitleBarTheChromeCallsAreNotInTheBuild) {
    state.titleBar = nullptr;
    const auto router = routerFor(manager->openMain("/")->view());
    for (const auto* name : chromeCalls) {
        const auto outcome = call(*router, name);
        ASSERT_TRUE(outcome.error) << name;
        try {
            // The stored exception has to be thrown again to reach its type and code. An error of
            // another type is not caught here and fails the test.
            std::rethrow_exception(outcome.error);
        } catch (const BridgeError& error) {
            EXPECT_EQ(error.code, "unavailable") << name;
        }
    }
}

TEST_F(WindowChromeCallsTest, PlaceWindowButtonsTakesThreeNumbersBelow400) {
    const auto controller = manager->openMain("/");
    const auto router = routerFor(controller->view());
    auto& window = windowOf(*controller);
    // All three options must be present as real numbers. Zero is allowed and -1 is not; for the
    // height 399.5 still passes and 400 does not. A Boolean or the text "12" is not converted.
    const struct {
        Json options;
        bool placed;
    } cases[] = {
        {{{"x", 12}, {"y", 12}, {"height", 399.5}}, true},
        {{{"x", 0}, {"y", 0}, {"height", 0}}, true},
        {{{"x", 12}, {"y", 12}, {"height", 400}}, false},
        {{{"x", true}, {"y", 12}, {"height", 40}}, false},
        {{{"x", -1}, {"y", 12}, {"height", 40}}, false},
        {{{"x", "12"}, {"y", 12}, {"height", 40}}, false},
        {{{"y", 12}, {"height", 40}}, false},
        {{{"x", 12}, {"y", 12}}, false},
    };
    for (const auto& each : cases) {
        // The window is shared by all rows and its list keeps growing, so each row is measured
        // against the count just before it.
        const auto before = window.placedControls().size();
        EXPECT_EQ(answer(*router, "placeWindowButtons", each.options), Json::object()) << each.options.dump();
        EXPECT_EQ(window.placedControls().size(), before + (each.placed ? 1 : 0)) << each.options.dump();
    }
    EXPECT_EQ(window.placedControls().front(), (WindowPoint{14, 205}));
}

TEST_F(WindowChromeCallsTest, APageWithoutAWindowPlacesNothing) {
    // The options are valid, so the missing window is the only reason for nothing to happen, and
    // the page still gets the usual empty answer.
    const auto page = addView(ViewRole::main);
    EXPECT_EQ(answer(*routerFor(page), "placeWindowButtons", {{"x", 12}, {"y", 0}, {"height", 40}}),
              Json::object());
}

TEST_F(WindowChromeCallsTest, ChromeHelloAnswersTheWindowState) {
    const auto controller = manager->openMain("/");
    EXPECT_EQ(
        answer(*routerFor(controller->view()), "chromeHello"),
        (Json{
            {"fullscreen", false}, {"active", true}, {"keyboard", false}, {"vibrancy", ""}, {"panel", ""}}));
    // This page has no window, yet it gets a full answer: fullscreen is false, active is true, and
    // vibrancy and panel follow from its role.
    const auto quickAdd = addView(ViewRole::quickAdd);
    EXPECT_EQ(answer(*routerFor(quickAdd), "chromeHello"), (Json{{"fullscreen", false},
                                                                 {"active", true},
                                                                 {"keyboard", false},
                                                                 {"vibrancy", "hud"},
                                                                 {"panel", "quick-add"}}));
}

TEST_F(WindowChromeCallsTest, DragRegionsHandsOverTheValidAreas) {
    const auto controller = manager->openMain("/");
    const auto router = routerFor(controller->view());
    // An area needs four numbers. In the first row {true, 5} shrinks to {5} and is dropped while
    // its neighbour stays; in the second the text voids the whole drag list but leaves noDrag
    // alone. The three numbers in the third row are too few.
    const struct {
        Json options;
        DragRegions regions;
    } cases[] = {
        {{{"drag", {{0, 0, 100, 40}, {true, 5}}}}, {{{0, 0, 100, 40}}, {}}},
        {{{"drag", {{0, 0, 100, 40}, "text"}}, {"noDrag", {{60, 0, 20, 20}}}}, {{}, {{60, 0, 20, 20}}}},
        {{{"drag", {{0, 0, 100, 40}}}, {"noDrag", {{1, 2, 3}}}}, {{{0, 0, 100, 40}}, {}}},
        {Json::object(), {}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(answer(*router, "dragRegions", each.options), Json::object());
        // Areas are stored per view, and each call replaces the earlier ones: the last row,
        // without options, leaves an empty entry and not a null one.
        const auto* stored = titleBar.dragRegions(*controller->view());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, each.regions) << each.options.dump();
    }
}

TEST_F(WindowChromeCallsTest, PageThemeTakesOnlyDarkOrLight) {
    const auto router = routerFor(manager->openMain("/")->view());
    // The match is exact, so "Dark" with a capital is ignored like any unknown value, and no theme
    // is recorded.
    for (const auto& options :
         {Json{{"theme", "auto"}}, Json{{"theme", 1}}, Json::object(), Json{{"theme", "Dark"}}})
        EXPECT_EQ(answer(*router, "pageTheme", options), Json::object());
    EXPECT_TRUE(themes.empty());
    answer(*router, "pageTheme", {{"theme", "dark"}, {"system", "yes"}});
    EXPECT_EQ(themes, (std::vector<std::optional<std::string>>{"dark"}))
        << "a non-Boolean system flag is false";
    // With a true system flag the named theme is not forced: nullopt is recorded although the page
    // said "light".
    answer(*router, "pageTheme", {{"theme", "light"}, {"system", true}});
    EXPECT_EQ(themes.back(), std::nullopt);
}

TEST_F(WindowChromeCallsTest, CloseWindowAsksMainAndFloatingWindowsToClose) {
    manager->openMain("/");
    const auto controller = manager->openMain("/");
    EXPECT_EQ(answer(*routerFor(controller->view()), "closeWindow"), Json::object());
    // The count comes from the shouldClose handler; since that agrees, the window is closed as
    // well.
    EXPECT_EQ(closeAsks, 1) << "the window's own close handling runs";
    EXPECT_TRUE(windowOf(*controller).isClosed());

    const auto floating = addView(ViewRole::floating);
    // The view does not own its window, so this local pointer has to live until the check below.
    const auto floatWindow = std::make_shared<ScriptedWindow>();
    floating->setWindow(floatWindow);
    answer(*routerFor(floating), "closeWindow");
    EXPECT_TRUE(floatWindow->isClosed());

    // Pages in these roles may not close their window: the call is answered as usual, but the
    // window stays open.
    for (const auto role : {ViewRole::quickAdd, ViewRole::menuNote, ViewRole::runner}) {
        const auto page = addView(role);
        const auto window = std::make_shared<ScriptedWindow>();
        page->setWindow(window);
        EXPECT_EQ(answer(*routerFor(page), "closeWindow"), Json::object());
        EXPECT_FALSE(window->isClosed()) << viewRoleName(role);
    }
    EXPECT_EQ(answer(*routerFor(addView(ViewRole::main)), "closeWindow"), Json::object()) << "no window";
}

} // namespace
