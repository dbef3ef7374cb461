/*
 * Tests the small floating note windows: opening, placing, titling, keeping on top, closing, and
 * the two page calls that control them. The fixture hands FloatWindows a platform of scripted
 * windows and web views and records what it asks for in windows, views, levels, titles and
 * activations. Frames and on-top switches live in the defaults under the note's id, so they
 * outlast a window and return when the note reopens. Page calls run through a DesktopRouter on a
 * manual loop, which a test has to pump or advance itself.
 */
#include "shell/FloatWindows.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/WindowFrames.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The FloatWindows object is made lazily by floats(), so that a test can change the fixture first.
// The main frame and the screen are read through callbacks at the time of use, but shows is copied
// when the object is made and has to be set before the first call of floats().
class FloatWindowsTest : public ::testing::Test {
  protected:
    FloatWindows::Platform platform() {
        return {
            .loop = loop,
            .defaults = defaults,
            .makeWindow =
                [this] {
                    // placeable is handed over as each window is made, so changing it affects
                    // later windows only.
                    auto window = std::make_shared<ScriptedWindow>(placeable, WindowSize{800, 600});
                    windows.push_back(window);
                    return window;
                },
            .makeView =
                [this](const std::optional<std::string>& place, std::function<std::shared_ptr<Window>()>) {
                    // The second argument, a way to reach the window, is not needed by a scripted
                    // page and is ignored.
                    auto page = pageOf(ViewRole::floating, place);
                    views.push_back(page);
                    return page;
                },
            .setOnTop = [this](Window& window, bool onTop) { levels[&window].push_back(onTop); },
            .setTitle = [this](Window& window, const std::string& title) { titles[&window] = title; },
            .visibleMainFrame = [this] { return mainFrame; },
            .screenArea = [this] { return screen; },
            .activate = [this] { ++activations; },
            .showsWindows = shows,
        };
    }

    std::shared_ptr<QuorinWebView> pageOf(ViewRole role, std::optional<std::string> place) {
        auto page = std::make_shared<QuorinWebView>(
            std::move(place), role, ViewFrame{}, std::make_shared<ScriptedWebView>(), ViewEvents::make(loop));
        // The events object is made before the page that contains the web view, so the two are
        // joined afterwards.
        page->events()->setView(page->webView());
        return page;
    }
    static ScriptedWebView& scripted(const QuorinWebView& page) {
        // The cast is unchecked and holds because pages here come from pageOf, which puts a
        // ScriptedWebView in each.
        return static_cast<ScriptedWebView&>(page.view());
    }
    static ScriptedWindow& windowOf(const FloatWindowController& controller) {
        // Unchecked as well: makeWindow above supplies a ScriptedWindow. The controller must still
        // have its window, since the pointer is dereferenced.
        return static_cast<ScriptedWindow&>(*controller.window());
    }

    // A router whose calling page is `page` (none: a page gone).
    std::shared_ptr<DesktopRouter> routerFor(const std::shared_ptr<QuorinWebView>& page) {
        // A missing page also means no events object, so both are passed as null. The context
        // answers "library" whichever page is calling.
        BridgeContext context{[] { return std::optional<std::string>("library"); }, nullptr,
                              page ? page->events() : nullptr};
        return std::make_shared<DesktopRouter>(
            DesktopRouter::Parts{context, page, methods, state, defaults, services});
    }
    Json call(DesktopRouter& router, const std::string& method, const Json& options) {
        Outcome<Json> outcome;
        // The outcome and the options are held by reference or on this stack frame, so the loop is
        // pumped here until the call has finished, before anything goes out of scope.
        spawn(loop, capture(router.routeDesktopCall(method, options), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        EXPECT_FALSE(outcome.error) << method;
        return outcome.value ? *outcome.value : Json();
    }

    FloatWindows& floats() {
        // Built on first use and then kept, so all calls within a test reach the same windows.
        if (!made) made = std::make_unique<FloatWindows>(platform());
        return *made;
    }

    TempFolder folder;
    ManualRunLoop loop;
    Defaults defaults{folder.path / "defaults.json"};
    bool placeable = true;
    bool shows = true;
    std::optional<WindowFrame> mainFrame;
    std::optional<ScreenArea> screen = ScreenArea{0, 0, 1920, 1080};
    std::vector<std::shared_ptr<ScriptedWindow>> windows;
    std::vector<std::shared_ptr<QuorinWebView>> views;
    // Each on-top request is appended rather than overwritten, so a test can tell a repeated
    // request from a single one. The window pointers stay distinct because the windows list keeps
    // closed windows alive.
    std::map<const Window*, std::vector<bool>> levels;
    std::map<const Window*, std::string> titles;
    int activations = 0;
    std::set<std::string> features;
    // Built on features, which therefore has to be declared first.
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    // Declared last so that it is destroyed first, while the loop, the defaults and the records
    // its callbacks write to still exist.
    std::unique_ptr<FloatWindows> made;
};

// The length is limited to 64 and the letters are ASCII, so the two bytes of an accented letter in
// UTF-8 are refused. Underscore, hyphen, space and slash are refused too.
TEST(NoteIdTest, AcceptsOnlyOneToSixtyFourAsciiLettersAndDigits) {
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {"abc123XYZ", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"note_1", false},
        {"note-1", false},
        {"n\xC3\xA9te", false},
        {"a b", false},
        {"a/b", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(isValidNoteId(each.id), each.valid) << each.id;
}

TEST(FloatPlacementTest, CascadesFromTheMainWindowThenTheScreenElseNone) {
    // A main window whose right edge is at 1400 and top at 100.
    const WindowFrame main{WindowPoint{400, 100}, {1000, 800}};
    const ScreenArea screen{0, 30, 1920, 1050};
    // Measured from the main window's right edge and top: 1400 - 420 = 980 and 100 + 60 = 160.
    // Each further window moves 24 left and 24 down, which gives 956 and 184 for the second.
    EXPECT_EQ(floatPlacement(main, screen, 0), (WindowPoint{980, 160}));
    EXPECT_EQ(floatPlacement(main, screen, 1), (WindowPoint{956, 184}));
    // With the screen as anchor the offsets are 420 from the right and 40 from the top of the
    // usable area: 1920 - 420 = 1500 and 30 + 40 = 70. Index 2 moves by 48, to 1452 and 118.
    EXPECT_EQ(floatPlacement(std::nullopt, screen, 0), (WindowPoint{1500, 70}));
    EXPECT_EQ(floatPlacement(std::nullopt, screen, 2), (WindowPoint{1452, 118}));
    // A main window whose position is unknown gives no anchor.
    EXPECT_EQ(floatPlacement(WindowFrame{std::nullopt, {1000, 800}}, screen, 0), (WindowPoint{1500, 70}));
    // No anchor at all gives no position; the caller then centres the window.
    EXPECT_EQ(floatPlacement(std::nullopt, std::nullopt, 0), std::nullopt);
}

TEST_F(FloatWindowsTest, OpensTheFloatPageOnTopAndShowsIt) {
    const auto controller = floats().open("n1", "Groceries", "library");
    ASSERT_TRUE(controller);
    EXPECT_EQ(scripted(*controller->view()).loads(), std::vector<std::string>{"app://quorin/float/n1"});
    EXPECT_EQ(controller->view()->role(), ViewRole::floating);
    EXPECT_EQ(controller->view()->place, "library");
    // The page leads back to its window, and the window shows that page's web view, so both
    // directions of the link are checked.
    EXPECT_EQ(controller->view()->window(), controller->window());
    EXPECT_EQ(windowOf(*controller).shownContent(), controller->view()->webView());
    EXPECT_TRUE(windowOf(*controller).isVisible());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(levels[controller->window().get()], std::vector<bool>{true});
    EXPECT_EQ(titles[controller->window().get()], "Groceries");
    EXPECT_EQ(windowOf(*controller).frame().size, floatWindowSize);
}

TEST_F(FloatWindowsTest, TheWindowTellsWhenItBecomesOrStopsBeingKeyOrChangesFullScreen) {
    std::vector<std::pair<const Window*, bool>> told;
    // Set before opening, because showing the window as key already counts as the first change.
    // The key state is read at the moment of the call, so both full-screen changes report false:
    // they happen while the window is not key.
    floats().stateChanged = [&](Window& window) { told.emplace_back(&window, window.isKey()); };
    const auto controller = floats().open("n1", "Groceries", "library");
    auto& window = windowOf(*controller);
    window.setActive(false);
    window.setFullScreen(true);
    window.setFullScreen(false);
    window.setActive(true);
    EXPECT_EQ(told,
              (std::vector<std::pair<const Window*, bool>>{
                  {&window, true}, {&window, false}, {&window, false}, {&window, false}, {&window, true}}))
        << "shown as key, resigned, full screen in and out, key again";
}

// A refused id returns null before a window is made, so nothing is left behind to clean up.
TEST_F(FloatWindowsTest, RefusedIdsOpenNothing) {
    for (const auto* id : {"", "note_1", "note-1"})
        EXPECT_FALSE(floats().open(id, "t", "library")) << id;
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(floats().count(), 0u);
}

TEST_F(FloatWindowsTest, ASecondOpenOfTheSameNoteOnlyBringsItForward) {
    const auto first = floats().open("n1", "First", "library");
    // Hidden first, so that its being visible later proves the second open showed it again.
    windowOf(*first).hide();
    const auto second = floats().open("n1", "Second", "library");
    EXPECT_EQ(first, second);
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windowOf(*first).isVisible());
    EXPECT_EQ(activations, 2);
    // The second open's title is dropped; the window keeps the one it was opened with.
    EXPECT_EQ(first->title(), "First");
}

TEST_F(FloatWindowsTest, AnEmptyTitleIsUntitledAndALongOneIsCut) {
    EXPECT_EQ(floats().open("a", "", std::nullopt)->title(), "Untitled");
    EXPECT_EQ(floats().open("b", std::string(300, 'x'), std::nullopt)->title(), std::string(200, 'x'));
}

TEST_F(FloatWindowsTest, NewWindowsCascadeFromTheVisibleMainWindow) {
    mainFrame = WindowFrame{WindowPoint{400, 100}, {1000, 800}};
    const auto first = floats().open("a", "", "library");
    const auto second = floats().open("b", "", "library");
    EXPECT_EQ(windowOf(*first).frame().origin, (WindowPoint{980, 160}));
    // One cascade step of 24 from the first window, as in the placement test above.
    EXPECT_EQ(windowOf(*second).frame().origin, (WindowPoint{956, 184}));
}

TEST_F(FloatWindowsTest, WithoutMainWindowOrScreenTheWindowIsCentred) {
    // The main frame is unset by default, so removing the screen takes away the last anchor.
    screen.reset();
    const auto controller = floats().open("a", "", "library");
    EXPECT_EQ(windowOf(*controller).centerCount(), 1);
}

TEST_F(FloatWindowsTest, TheFrameIsSavedAndRestoredWhenTheNoteReopens) {
    const auto controller = floats().open("n1", "", "library");
    // A change made by the user is what saves the frame. Closing then drops the note from the
    // list, yet the saved frame stays in the defaults.
    windowOf(*controller).userSetsFrame({WindowPoint{30, 40}, {500, 600}});
    windowOf(*controller).close();
    EXPECT_FALSE(floats().find("n1"));
    const auto again = floats().open("n1", "", "library");
    // The old controller is still held here, so its address cannot be reused and the comparison
    // does prove a new object.
    EXPECT_NE(again, controller);
    EXPECT_EQ(windowOf(*again).frame(), (WindowFrame{WindowPoint{30, 40}, {500, 600}}));
}

TEST_F(FloatWindowsTest, ASavedFrameBelowTheMinimumGrowsToIt) {
    // The frame is stored under a name built from the note's id. Both sides are too small here and
    // both are raised to the minimum.
    saveFrame(defaults, "QuorinFloat-n1", {WindowPoint{30, 40}, {100, 100}});
    const auto controller = floats().open("n1", "", "library");
    EXPECT_EQ(windowOf(*controller).frame().size, floatWindowMinimumSize);
}

TEST_F(FloatWindowsTest, WhereWindowsCannotBePlacedOnlyTheSizeIsRestored) {
    // The window then reports no origin, so the saved frame has none either, and the size alone
    // comes back.
    placeable = false;
    saveFrame(defaults, "QuorinFloat-n1", {std::nullopt, {420, 520}});
    const auto controller = floats().open("n1", "", "library");
    EXPECT_EQ(windowOf(*controller).frame(), (WindowFrame{std::nullopt, {420, 520}}));
}

TEST_F(FloatWindowsTest, UnderTheTestHarnessWindowsAreMadeButNeverShown) {
    // Has to come before the first floats(), which copies the value.
    shows = false;
    const auto controller = floats().open("n1", "", "library");
    ASSERT_TRUE(controller);
    EXPECT_FALSE(windowOf(*controller).isVisible());
    floats().open("n1", "", "library");
    EXPECT_FALSE(windowOf(*controller).isVisible());
    EXPECT_EQ(activations, 0);
}

TEST_F(FloatWindowsTest, OnTopIsStoredPerNoteAndAppliedWhenItReopens) {
    const auto controller = floats().open("n1", "", "library");
    // Passing no value only reads the switch. The levels below show it: one request from opening
    // and one from switching off, none from this read.
    EXPECT_EQ(floats().setOnTop(controller->view().get(), std::nullopt), true);
    EXPECT_EQ(floats().setOnTop(controller->view().get(), false), false);
    EXPECT_EQ(levels[controller->window().get()], (std::vector<bool>{true, false}));
    EXPECT_FALSE(floats().isOnTop("n1"));
    // A note without a stored switch counts as on top, even if it was never opened.
    EXPECT_TRUE(floats().isOnTop("n2"));
    windowOf(*controller).close();
    const auto again = floats().open("n1", "", "library");
    EXPECT_FALSE(again->onTop());
    // The new window is told once, straight from the stored value, rather than being put on top
    // first and then lowered.
    EXPECT_EQ(levels[again->window().get()], std::vector<bool>{false});
}

TEST_F(FloatWindowsTest, AStoredSwitchThatIsNotABooleanMeansOnTop) {
    defaults.set("quorin.float.onTop.n1", "no");
    EXPECT_TRUE(floats().isOnTop("n1"));
}

TEST_F(FloatWindowsTest, ClosingALoadedPageRunsThePageHideScriptAndKeepsTheViewUntilTheGrace) {
    auto controller = floats().open("n1", "", "library");
    auto& view = scripted(*controller->view());
    // Without this the page counts as never loaded, and closing would run no script, as the next
    // test shows.
    view.markLoaded();
    std::weak_ptr<QuorinWebView> page = controller->view();
    windowOf(*controller).close();
    // The test lets go of its own references, so whatever keeps the page alive after this belongs
    // to the closing itself.
    controller.reset();
    views.clear();
    EXPECT_FALSE(floats().find("n1"));
    ASSERT_EQ(view.pending().size(), 1u);
    EXPECT_EQ(view.pending()[0].body, pageHideScript);
    EXPECT_TRUE(page.lock());
    // The page is released when the grace time has passed, whether or not the script was answered:
    // it is still pending here. From this point only the weak pointer is used, since the view may
    // be gone with its page.
    loop.advance(pageHideGrace);
    EXPECT_FALSE(page.lock());
}

TEST_F(FloatWindowsTest, ClosingAPageThatNeverLoadedRunsNoScript) {
    const auto controller = floats().open("n1", "", "library");
    auto& view = scripted(*controller->view());
    windowOf(*controller).close();
    EXPECT_TRUE(view.pending().empty());
    EXPECT_TRUE(view.functionCalls().empty());
    EXPECT_EQ(floats().count(), 0u);
}

TEST_F(FloatWindowsTest, PageTitlesRetitleTheWindowThroughTheTitleRule) {
    std::function<void(const std::string&)> told;
    // Keeps the callback so that the test can play the part of the page changing its title. It is
    // installed before opening, when the page starts being watched.
    floats().watchTitle = [&](QuorinWebView&, std::function<void(const std::string&)> changed) {
        told = std::move(changed);
    };
    floats().windowTitle = [](const std::string& title) { return title.empty() ? "Quorin" : title; };
    auto controller = floats().open("n1", std::string(300, 'x'), "library");
    ASSERT_TRUE(told);
    const auto* window = controller->window().get();
    told("");
    EXPECT_EQ(titles[window], "Quorin");
    told("Shopping");
    EXPECT_EQ(controller->title(), "Shopping");
    windowOf(*controller).close();
    controller.reset();
    // The callback can outlive the controller, so a late title has to be ignored; the window keeps
    // "Shopping".
    told("After");
    EXPECT_EQ(titles[window], "Shopping");
}

TEST_F(FloatWindowsTest, FloatNoteOpensWithTheCutIdAndAlwaysAnswersEmpty) {
    // Adds both methods and lists their names as features, so it has to run before a router is
    // asked for them.
    floats().registerMethods(methods);
    EXPECT_TRUE(features.contains("floatNote"));
    EXPECT_TRUE(features.contains("floatOnTop"));
    auto router = routerFor(pageOf(ViewRole::main, "library"));
    const struct {
        Json options;
        // The id is cut to 64 characters before it is checked, so 70 letters open the note named
        // by the first 64. A forbidden character, an empty id, a number or a missing id opens
        // nothing, yet the answer is the same empty object.
        std::optional<std::string> opened;
    } cases[] = {
        {{{"id", std::string(70, 'a')}, {"title", "T"}}, std::string(64, 'a')},
        {{{"id", "note_1"}}, std::nullopt},
        {{{"id", ""}}, std::nullopt},
        {{{"id", 42}}, std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& each : cases) {
        const auto before = floats().count();
        EXPECT_EQ(call(*router, "floatNote", each.options), Json::object()) << each.options.dump();
        if (each.opened) {
            ASSERT_TRUE(floats().find(*each.opened)) << each.options.dump();
            // The new window takes over the place of the calling page.
            EXPECT_EQ(floats().find(*each.opened)->view()->place, "library");
        } else {
            EXPECT_EQ(floats().count(), before) << each.options.dump();
        }
    }
}

TEST_F(FloatWindowsTest, FloatOnTopReadsAndSwitchesTheCallingWindowOnly) {
    floats().registerMethods(methods);
    const auto controller = floats().open("n1", "", "library");
    auto router = routerFor(controller->view());
    // Rows run in order on one window, so a read shows what the row before left: the first finds
    // the opening value true, and the last, with null, the true just set. The numbers 0 and 1 work
    // like false and true, while "yes" and 2 answer false.
    const struct {
        Json options;
        bool value;
    } cases[] = {
        {Json::object(), true},   {{{"on", 0}}, false}, {{{"on", "yes"}}, false}, {{{"on", 1}}, true},
        {{{"on", false}}, false}, {{{"on", 2}}, false}, {{{"on", true}}, true},   {{{"on", nullptr}}, true},
    };
    for (const auto& each : cases)
        EXPECT_EQ(call(*router, "floatOnTop", each.options), (Json{{"value", each.value}}))
            << each.options.dump();

    // A page that is not a float, or one that has gone, gets null as the value. The main page asks
    // for false here, and the check at the end proves that the open float was not switched by it.
    auto mainRouter = routerFor(pageOf(ViewRole::main, "library"));
    EXPECT_EQ(call(*mainRouter, "floatOnTop", {{"on", false}}), (Json{{"value", nullptr}}));
    auto goneRouter = routerFor(nullptr);
    EXPECT_EQ(call(*goneRouter, "floatOnTop", Json::object()), (Json{{"value", nullptr}}));
    EXPECT_TRUE(controller->onTop());
}

} // namespace
