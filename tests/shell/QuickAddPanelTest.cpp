/*
 * Drives the quick-add panel with a scripted window, scripted web views and a loop moved by hand,
 * after checking the helpers for delay, height, path, origin and message sender. Showing the panel
 * builds a page for the target place; keys are held until that page reports focus or a grace runs
 * out. Hiding starts a delay, after which the page is asked whether it may be dropped. Fades end
 * when a test finishes them, so the order of these steps decides what a test sees.
 */
#include "shell/QuickAddPanel.hpp"

#include "platform/testing/ScriptedPanelWindow.hpp"
#include "tests/shell/WindowTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The whole text must parse as a finite number, so "30s" and " 30" fall back to 600. Parsed values
// below one second are raised to 1, and fractions such as 2.5 are kept.
TEST(QuickAddReleaseDelayTest, ReadsAWholeNumberOfAtLeastOneSecond) {
    const struct {
        std::optional<std::string> value;
        double seconds;
    } cases[] = {
        {std::nullopt, 600}, {"", 600},    {"0.2", 1},   {"30", 30},   {"2.5", 2.5},  {"-4", 1},
        {"abc", 600},        {" 30", 600}, {"30 ", 600}, {"30s", 600}, {"1e3", 1000}, {"inf", 600},
    };
    for (const auto& each : cases)
        EXPECT_EQ(quickAddReleaseDelay(each.value), each.seconds) << each.value.value_or("<none>");
}

// The height is multiplied by the zoom, rounded, then held between 56 and 640. 400 at 1.25 gives
// 500, while 100 at 0.5 gives 50 and is raised to 56. NaN ends at the lower limit.
TEST(QuickAddHeightTest, ScalesByTheZoomAndStaysWithinLimits) {
    const struct {
        double height;
        double zoom;
        double panel;
    } cases[] = {
        {20, 1, 56},     {1000, 1, 640}, {400, 1.25, 500}, {300.5, 1, 301},
        {300.4, 1, 300}, {56, 1, 56},    {640, 1, 640},    {std::numeric_limits<double>::quiet_NaN(), 1, 56},
        {-10, 1, 56},    {100, 0.5, 56},
    };
    for (const auto& each : cases)
        EXPECT_EQ(quickAddHeight(each.height, each.zoom), each.panel) << each.height << " x" << each.zoom;
}

TEST(QuickAddPathTest, EncodesThePlaceForAQuery) {
    EXPECT_EQ(quickAddPath(std::nullopt), "/quick-add");
    EXPECT_EQ(quickAddPath("library"), "/quick-add?place=library");
    EXPECT_EQ(quickAddPath("acct:u1"), "/quick-add?place=acct:u1");
    // The percent sign is itself escaped, so text that already looks encoded survives decoding;
    // the ampersand and the colon pass through unchanged.
    EXPECT_EQ(quickAddPath("a b&c#d%"), "/quick-add?place=a%20b&c%23d%25");
}

// The panel is 640 wide: x is the screen's left edge plus half the spare width, y its top edge
// plus 0.28 of its height. The second screen gives 1920 + 320 = 2240 and 30 + 278.32, rounded to
// 308.
TEST(QuickAddOriginTest, CentresNearTheTopOfTheScreen) {
    EXPECT_EQ(quickAddOrigin({0, 0, 1920, 1080}), (WindowPoint{640, 302}));
    EXPECT_EQ(quickAddOrigin({1920, 30, 1280, 994}), (WindowPoint{2240, 308}));
    // Halves round away from zero: 0.28 × 25 = 7.
    EXPECT_EQ(quickAddOrigin({0, 0, 641, 25}), (WindowPoint{1, 7}));
}

TEST(OwnPanelPageTest, OnlyTheAppOriginsTopFrameCounts) {
    EXPECT_TRUE(isOwnPanelPage({true, "app", "quorin", 0}));
    EXPECT_FALSE(isOwnPanelPage({false, "app", "quorin", 0}));
    EXPECT_FALSE(isOwnPanelPage({true, "https", "quorin", 0}));
    EXPECT_FALSE(isOwnPanelPage({true, "app", "other", 0}));
    EXPECT_FALSE(isOwnPanelPage({true, "app", "quorin", 8080}));
}

class QuickAddPanelTest : public WindowFixture {
  protected:
    // Without a shell mode, showing opens the main window instead of the panel, so the fixture
    // sets one up front.
    QuickAddPanelTest() { defaults.set(std::string(shellModeKey), "local"); }

    // The panel is made on first use, which lets a test change the defaults or the target
    // beforehand.
    QuickAddPanel& panel() {
        if (made_) return *made_;
        made_ = std::make_unique<QuickAddPanel>(QuickAddPanel::Platform{
            .loop = loop,
            .defaults = defaults,
            .windows = *manager,
            .makePanel =
                [this] {
                    // Stays null until the panel asks for its window, so a test must show the
                    // panel before touching it.
                    window = std::make_shared<ScriptedPanelWindow>();
                    ++panelsMade;
                    return window;
                },
            .makeView =
                [this](const std::optional<std::string>& place, std::function<std::shared_ptr<Window>()>) {
                    auto page = addView(ViewRole::quickAdd, place);
                    pages.push_back(page);
                    return page;
                },
            .targetPlace = [this] { return target; },
            .releaseDelay = 600,
        });
        return *made_;
    }
    // Needs a built page: it dereferences the current view, which is null before the first showing
    // and after a release.
    ScriptedWebView& page() { return *scripted(*panel().view()); }
    // The page's title field takes the focus: its script posts from the app's top frame.
    bool focusTitle(ScriptedWebView& view, MessageSender sender = {true, "app", "quorin", 0}) {
        return view.postToSink("quorinQuickAddFocus", "quorin-panels", {"true", sender});
    }
    // Finishes fades until none is left, so the test goes on from a settled window.
    void showAndFadeIn() {
        panel().show();
        while (window->finishFade()) {
        }
    }
    void hideAndFadeOut() {
        panel().hide();
        while (window->finishFade()) {
        }
    }
    static PanelKey typed(std::string text) { return {std::move(text), true, false, false}; }

    std::optional<std::string> target = "library";
    std::shared_ptr<ScriptedPanelWindow> window;
    // Shared ownership here keeps old pages alive, so a test can still inspect one the panel has
    // let go.
    std::vector<std::shared_ptr<QuorinWebView>> pages;
    int panelsMade = 0;
    // Declared last so the panel is destroyed first, while the members its callbacks use through
    // `this` still exist.
    std::unique_ptr<QuickAddPanel> made_;
};

TEST_F(QuickAddPanelTest, ShowingBuildsThePageOfTheTargetPlaceAndPlacesThePanel) {
    showAndFadeIn();
    ASSERT_TRUE(panel().panel());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alpha(), 1);
    EXPECT_EQ(window->frame(), (WindowFrame{WindowPoint{640, 302}, {640, 320}}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->role(), ViewRole::quickAdd);
    EXPECT_EQ(pages[0]->place, "library");
    EXPECT_EQ(page().loads(), std::vector<std::string>{"app://quorin/quick-add?place=library"});
    EXPECT_EQ(window->shownContent(), pages[0]->webView());
    ASSERT_EQ(page().userScripts().size(), 1u);
    EXPECT_EQ(page().userScripts()[0].world, "quorin-panels");
    EXPECT_TRUE(page().userScripts()[0].mainFrameOnly);
}

TEST_F(QuickAddPanelTest, WithoutAShellModeShowingOpensTheMainWindowInstead) {
    defaults.remove(std::string(shellModeKey));
    panel().show();
    EXPECT_FALSE(panel().panel());
    EXPECT_EQ(manager->mains().size(), 1u);
}

TEST_F(QuickAddPanelTest, AShownPanelTellsALoadedPage) {
    showAndFadeIn();
    page().markLoaded();
    hideAndFadeOut();
    showAndFadeIn();
    // One message is expected for two openings, because the first came before the page was loaded.
    EXPECT_EQ(commands(page()), (std::vector<Json>{{{"type", "quick-add-shown"}}}));
}

TEST_F(QuickAddPanelTest, APageStillLoadingIsToldOnceLoaded) {
    std::function<void()> later;
    // The hook keeps the action instead of running it, so the test chooses when the page counts as
    // loaded.
    panel().whenLoaded = [&](QuorinWebView&, std::function<void()> action) { later = std::move(action); };
    showAndFadeIn();
    EXPECT_TRUE(commands(page()).empty());
    ASSERT_TRUE(later);
    page().markLoaded();
    later();
    EXPECT_EQ(commands(page()), (std::vector<Json>{{{"type", "quick-add-shown"}}}));
}

TEST_F(QuickAddPanelTest, ThePageIsKeptAndReusedAcrossOpenings) {
    showAndFadeIn();
    hideAndFadeOut();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(panel().releasePending());
    showAndFadeIn();
    EXPECT_FALSE(panel().releasePending());
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(panelsMade, 1);
}

TEST_F(QuickAddPanelTest, ShowingDuringTheFadeOutKeepsThePanelAndSchedulesNoRelease) {
    showAndFadeIn();
    panel().hide();
    // The second call overtakes the unfinished fade-out; the end of that fade must neither hide
    // the window nor start the release delay.
    panel().show();
    while (window->finishFade()) {
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alpha(), 1);
    EXPECT_FALSE(panel().releasePending());
}

TEST_F(QuickAddPanelTest, ToggleHidesTheKeyPanelAndShowsOtherwise) {
    panel().toggle();
    EXPECT_TRUE(window->isVisible());
    window->finishFade();
    panel().toggle();
    // The window stays visible while it fades out, so the fade has to end before visibility is
    // checked.
    window->finishFade();
    EXPECT_FALSE(window->isVisible());
    panel().toggle();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(QuickAddPanelTest, EscapeAndLosingTheFocusHide) {
    showAndFadeIn();
    window->escape();
    window->finishFade();
    EXPECT_FALSE(window->isVisible());
    showAndFadeIn();
    window->loseKey();
    // Losing the focus gets a turn of the loop before the fade is finished; escape needs none.
    loop.runUntilIdle();
    window->finishFade();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(QuickAddPanelTest, KeysAreHeldUntilTheTitleFieldHasFocusThenTypedInOrder) {
    showAndFadeIn();
    EXPECT_FALSE(panel().ready());
    // True means the panel kept the key for later; false lets it go on to the page.
    EXPECT_TRUE(window->type(typed("h")));
    // A key whose second field is false is swallowed too, but leaves no entry in the replay below.
    EXPECT_TRUE(window->type({"", false, false, false}));
    EXPECT_TRUE(window->type({"", true, false, true}));
    EXPECT_TRUE(window->type(typed("i")));
    EXPECT_TRUE(focusTitle(page()));
    EXPECT_TRUE(panel().ready());
    // The held keys go over in a single call, which keeps their order.
    ASSERT_EQ(page().functionCalls().size(), 1u);
    EXPECT_EQ(page().functionCalls()[0].arguments,
              (Json{{"keys", Json::array({{{"text", "h"}}, {{"name", "BackSpace"}}, {{"text", "i"}}})}}));
    // Once ready, keys go to the page at once.
    EXPECT_FALSE(window->type(typed("x")));
}

TEST_F(QuickAddPanelTest, EscapeIsNeverHeld) {
    showAndFadeIn();
    EXPECT_FALSE(window->type({"", true, true, false}));
    EXPECT_FALSE(panel().ready());
}

TEST_F(QuickAddPanelTest, HeldKeysAreTypedAfterTheGraceWithoutFocus) {
    showAndFadeIn();
    window->type(typed("a"));
    // Stops one millisecond short of the grace to show that readiness comes exactly at its end.
    loop.advance(quickAddReadyGrace - std::chrono::milliseconds(1));
    EXPECT_FALSE(panel().ready());
    loop.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(panel().ready());
    EXPECT_EQ(page().functionCalls().size(), 1u);
}

TEST_F(QuickAddPanelTest, FocusMessagesFromAnotherFrameOrAnOldPageAreIgnored) {
    showAndFadeIn();
    auto& first = page();
    // The sink accepts these posts, but a subframe or a foreign origin must not make the panel
    // ready.
    EXPECT_TRUE(focusTitle(first, {false, "app", "quorin", 0}));
    EXPECT_TRUE(focusTitle(first, {true, "https", "example.com", 0}));
    EXPECT_FALSE(panel().ready());
    target = "acct:u1";
    panel().placeChanged();
    EXPECT_EQ(pages.size(), 2u);
    // Replacing a page sends the old one to about:blank, and its later focus message must not
    // count for the new page.
    EXPECT_EQ(first.loads().back(), "about:blank");
    focusTitle(first);
    EXPECT_FALSE(panel().ready());
    // The old page's grace ends too; the new page is still not ready until its own.
    loop.advance(quickAddReadyGrace);
    EXPECT_TRUE(panel().ready());
}

TEST_F(QuickAddPanelTest, APlaceChangeWithoutAPageBuildsNothing) {
    panel().placeChanged();
    EXPECT_TRUE(pages.empty());
    showAndFadeIn();
    hideAndFadeOut();
    target = std::nullopt;
    // Once a page exists, a change of place rebuilds it even while the panel is hidden.
    panel().placeChanged();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(page().loads(), std::vector<std::string>{"app://quorin/quick-add"});
}

TEST_F(QuickAddPanelTest, SetHeightKeepsTheTopEdgeAndAppliesTheZoom) {
    showAndFadeIn();
    panel().pageZoom = [](const QuorinWebView&) { return 1.25; };
    // 400 × 1.25 = 500. The origin stays put, so the panel grows downwards from its top edge.
    panel().setHeight(400);
    EXPECT_EQ(window->frame(), (WindowFrame{WindowPoint{640, 302}, {640, 500}}));
    panel().setHeight(10);
    EXPECT_EQ(panel().height(), 56);
    EXPECT_EQ(window->frame().origin, (WindowPoint{640, 302}));
}

TEST_F(QuickAddPanelTest, AHeightSetBeforeThePanelExistsIsUsedWhenItOpens) {
    // The value is limited to 640 at once and kept until the window is made.
    panel().setHeight(1000);
    showAndFadeIn();
    EXPECT_EQ(window->frame().size, (WindowSize{640, 640}));
}

TEST_F(QuickAddPanelTest, WithoutAScreenThePanelKeepsItsFrame) {
    panel().setHeight(100);
    // This first showing creates the window, whose screen can then be taken away.
    panel().show();
    window->screen.reset();
    window->setFrame({WindowPoint{5, 6}, {640, 100}});
    hideAndFadeOut();
    panel().show();
    EXPECT_EQ(window->frame(), (WindowFrame{WindowPoint{5, 6}, {640, 100}}));
}

TEST_F(QuickAddPanelTest, AHiddenEmptyPageIsReleasedAfterTheDelay) {
    int forgotten = 0;
    panel().forgetPageState = [&](const QuorinWebView&) { ++forgotten; };
    showAndFadeIn();
    hideAndFadeOut();
    // Taken before the release, since page() has no view to return afterwards.
    auto& view = page();
    // A true answer from the page lets it be released.
    view.setEvaluator([](const ScriptedWebView::Evaluating&) { return Evaluation{{}, true, ""}; });
    loop.advance(std::chrono::seconds(599));
    EXPECT_TRUE(panel().view());
    loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(panel().view());
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(view.loads().back(), "about:blank");
    EXPECT_EQ(window->shownContent(), nullptr);
    // The next opening builds a new page.
    showAndFadeIn();
    EXPECT_EQ(pages.size(), 2u);
}

TEST_F(QuickAddPanelTest, APageWithTextOfflineOrFailingIsCheckedAgainLater) {
    showAndFadeIn();
    hideAndFadeOut();
    auto& view = page();
    // Just a boolean true releases the page: false, a script failure and the string "yes" each
    // keep it and start another delay.
    const Evaluation answers[] = {
        {{}, false, ""}, {Evaluation::Failure::script, nullptr, "boom"}, {{}, "yes", ""}};
    for (const auto& answer : answers) {
        view.setEvaluator([answer](const ScriptedWebView::Evaluating&) { return answer; });
        loop.advance(std::chrono::seconds(600));
        EXPECT_TRUE(panel().view());
        EXPECT_TRUE(panel().releasePending());
    }
}

TEST_F(QuickAddPanelTest, AnAnswerArrivingWhileThePanelIsShownReleasesNothing) {
    showAndFadeIn();
    hideAndFadeOut();
    loop.advance(std::chrono::seconds(600));
    auto& view = page();
    ASSERT_EQ(view.pending().size(), 1u);
    // With no evaluator set the question stays open. Its callback is copied out so the answer can
    // arrive after the panel is shown again, when visibility has to be checked anew.
    auto done = view.pending()[0].done;
    showAndFadeIn();
    done({{}, true, ""});
    EXPECT_TRUE(panel().view());
}

TEST_F(QuickAddPanelTest, ReleaseIfIdleNeverReleasesAVisiblePanel) {
    showAndFadeIn();
    page().setEvaluator([](const ScriptedWebView::Evaluating&) { return Evaluation{{}, true, ""}; });
    panel().releaseIfIdle();
    EXPECT_TRUE(panel().view());
    hideAndFadeOut();
    // The same answer that changed nothing while the panel was visible now drops the page, without
    // waiting for the delay.
    panel().releaseIfIdle();
    EXPECT_FALSE(panel().view());
}

} // namespace
