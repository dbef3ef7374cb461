// The panel controller over scripted windows: where the panel opens, its fade and spring, hiding
// and the fade that a show interrupts, toggling, auto-hide on focus loss, pinning, the detached
// window, size presets and frames written back to the settings.
#include "menubar-note/PanelController.hpp"
#include "tests/menubar-note/NoteTesting.hpp"
#include "tests/menubar-note/ScriptedNoteWindows.hpp"

namespace quorin::testing {
namespace {

// One 1440 × 900 screen with a 25-point bar at the top, y upwards.
ScreenArea oneScreen() {
    // The whole screen comes first, then the part below the bar. With y upwards the bar takes 25
    // off the height, 900 - 25 = 875, and leaves the origin alone.
    return {{0, 0, 1440, 900}, {0, 0, 1440, 875}};
}

// Adds a real controller to the model fixture. The model gets it as its panel, the scripted
// windows record what it asks of them, and `told` keeps the shown changes in order.
class PanelControllerTest : public NoteModelTest {
  protected:
    PanelControllerTest() {
        windows.placement.screens = {oneScreen()};
        windows.placement.mainScreen = 0;
        windows.placement.pointer = PanelPoint{700, 400};
        controller = makeController();
    }
    std::shared_ptr<PanelController> makeController() {
        auto made = std::make_shared<PanelController>(
            PanelController::Parts{*model, windows, loop, [this] { return reduceMotion; }});
        // Set after construction, so `told` holds only what happens from here on.
        made->onShownChange = [this](bool shown) { told.push_back(shown); };
        model->setPanel(made);
        return made;
    }
    // Shown and at rest.
    void showFully() {
        // Scripted fades do not end by themselves. `finishFade` stands for that end, so this
        // helper needs motion to be on.
        controller->show();
        windows.finishFade();
    }

    // Declared before the controller and so destroyed after it; the model, settings and loop in
    // the base class outlive both.
    ScriptedNoteWindows windows;
    std::vector<bool> told;
    std::shared_ptr<PanelController> controller;
};

TEST_F(PanelControllerTest, ShowPlacesThePanelAtTheTopOfThePointersScreenAndFadesItInWithTheSpring) {
    const auto focusBefore = model->focusRequest().current();
    controller->show();
    // Centred, 10 points under the top of the visible frame.
    EXPECT_EQ(windows.panel.frame, (PanelRect{520, 605, 400, 260}));
    EXPECT_TRUE(windows.panel.visible);
    EXPECT_TRUE(windows.panel.key);
    // The panel starts out transparent and stays so here, because the fade to 1 has been asked for
    // but not played.
    EXPECT_EQ(windows.opacity, 0);
    EXPECT_EQ(windows.springs, 1);
    ASSERT_EQ(windows.fades.size(), 1U);
    EXPECT_EQ(windows.fades[0].to, 1);
    EXPECT_EQ(windows.fades[0].over, fadeInTime);
    EXPECT_TRUE(model->isPanelVisible().current());
    EXPECT_GT(model->focusRequest().current(), focusBefore);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(controller->isShown());
}

TEST_F(PanelControllerTest, ThePanelOpensUnderTheStatusItemWhenTheDesktopTellsWhereItIs) {
    controller->anchor = [] { return std::optional<PanelRect>(PanelRect{1000, 876, 24, 24}); };
    // The item's middle is at 1012, so the left edge is 1012 - 200 = 812. Six points below the
    // item the top would be 870, over the limit of 875 - 8 = 867, so the panel goes down to 867 -
    // 260 = 607.
    controller->show();
    // Centred under the item; 6 points below it would reach into the 8-point margin.
    EXPECT_EQ(windows.panel.frame, (PanelRect{812, 607, 400, 260}));
}

TEST_F(PanelControllerTest, HideTellsFirstThenFadesOutAndOrdersThePanelOutAtTheEnd) {
    showFully();
    controller->hide();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // The controller counts as hidden as soon as the fade begins, while the window stays visible
    // until the fade ends.
    EXPECT_FALSE(controller->isShown());
    EXPECT_TRUE(windows.panel.visible);
    ASSERT_EQ(windows.fades.size(), 2U);
    EXPECT_EQ(windows.fades[1].to, 0);
    EXPECT_EQ(windows.fades[1].over, fadeOutTime);
    EXPECT_TRUE(windows.fades[1].easeOut);
    // A second hide while fading changes nothing.
    controller->hide();
    EXPECT_EQ(told.size(), 2U);
    windows.finishFade();
    EXPECT_FALSE(windows.panel.visible);
    // The opacity is put back once the window is out, so the fade-out leaves nothing behind.
    EXPECT_EQ(windows.opacity, 1);
    EXPECT_FALSE(model->isPanelVisible().current());
}

TEST_F(PanelControllerTest, AShowDuringTheFadeOutKeepsThePanelAndTheOldFadesEndDoesNothing) {
    showFully();
    controller->hide();
    // Kept so that it can be run after the new show, as when the end of an interrupted fade is
    // reported late. It must then not order the panel out.
    auto fadeOutDone = windows.fades.back().done;
    windows.opacity = 0.4;
    controller->show();
    // It fades back from where the fade-out had got to.
    EXPECT_EQ(windows.opacity, 0.4);
    fadeOutDone();
    EXPECT_TRUE(windows.panel.visible);
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(model->isPanelVisible().current());
}

TEST_F(PanelControllerTest, WithReducedMotionThePanelShowsAtFullOpacityAndLeavesAtOnce) {
    reduceMotion = true;
    controller->show();
    EXPECT_EQ(windows.opacity, 1);
    EXPECT_EQ(windows.springs, 0);
    EXPECT_TRUE(windows.fades.empty());
    controller->hide();
    // No fade runs, so the window is gone by the time `hide` returns and no `finishFade` is
    // needed.
    EXPECT_FALSE(windows.panel.visible);
    EXPECT_FALSE(model->isPanelVisible().current());
}

TEST_F(PanelControllerTest, ToggleHidesAKeyPinnedOrDetachedNoteAndBringsBackAnUnpinnedPanelWithoutFocus) {
    struct Case {
        const char* what;
        bool key;
        bool pinned;
        bool shownAfter;
    };
    for (const Case& each : {Case{"key", true, false, false}, Case{"pinned, not key", false, true, false},
                             Case{"neither", false, false, true}}) {
        SCOPED_TRACE(each.what);
        settings->isPinned.set(each.pinned);
        showFully();
        windows.panel.key = each.key;
        // A panel with the focus, or a pinned one, is hidden. One that is shown with neither is
        // kept and given the focus, since the user most likely wants to get back to it.
        controller->toggle();
        EXPECT_EQ(controller->isShown(), each.shownAfter);
        if (controller->isHiding()) windows.finishFade();
        if (each.shownAfter) {
            EXPECT_TRUE(windows.panel.key);
        }
        // Brings the panel to rest and out of sight, so the next case starts from the same state.
        controller->hide();
        if (!windows.fades.empty()) windows.finishFade();
    }
    controller->toggle();
    EXPECT_TRUE(controller->isShown());
}

TEST_F(PanelControllerTest, LosingTheFocusHidesTheUnpinnedPanelOneTurnLaterUnlessSomethingKeepsIt) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool hidden;
    };
    const std::vector<Case> cases{
        {"another program's window", [] {}, true},
        {"pinned", [this] { settings->isPinned.set(true); }, false},
        {"held open by the save dialog", [this] { controller->holdOpen(true); }, false},
        {"a menu of ours took the focus", [this] { windows.ownWindowActive = true; }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // Pin and focus owner are reset before each case, and the hold is released at the end, so
        // no case inherits what kept the panel open in another.
        settings->isPinned.set(false);
        windows.ownWindowActive = false;
        showFully();
        each.arrange();
        windows.loseFocus();
        // Losing the focus alone hides nothing yet. The check waits for the loop, which leaves
        // time for the focus to come back or to reach a window of ours.
        EXPECT_TRUE(controller->isShown());
        loop.runUntilIdle();
        EXPECT_EQ(controller->isHiding(), each.hidden);
        if (controller->isHiding()) windows.finishFade();
        controller->holdOpen(false);
    }
}

TEST_F(PanelControllerTest, ThePanelKeepsItsFocusWhenItCameBackBeforeTheCheck) {
    showFully();
    windows.loseFocus();
    // The check looks at the focus when it runs and not when the loss was reported, so a panel
    // that has it again stays.
    windows.panel.key = true;
    loop.runUntilIdle();
    EXPECT_TRUE(controller->isShown());
}

TEST_F(PanelControllerTest, PinningStoresThePanelsOriginAndTheNextShowOpensThere) {
    showFully();
    // Moves the window without an event, so the origin stored next must have been read from the
    // window at the moment of pinning.
    windows.panel.frame = {100, 300, 400, 260};
    controller->togglePin();
    EXPECT_TRUE(settings->isPinned.current());
    EXPECT_EQ(settings->pinnedOrigin.current(), (PanelPoint{100, 300}));
    EXPECT_EQ(windows.pins, (std::vector<bool>{false, true}));
    // Dragged while pinned.
    windows.panel.frame = {140, 320, 400, 260};
    windows.events.panelMoved();
    EXPECT_EQ(settings->pinnedOrigin.current(), (PanelPoint{140, 320}));
    controller->hide();
    windows.finishFade();
    controller->show();
    // A pinned panel opens at its stored origin and not at the top centre.
    EXPECT_EQ(windows.panel.frame, (PanelRect{140, 320, 400, 260}));
    // The pin is applied once for the same state.
    EXPECT_EQ(windows.pins, (std::vector<bool>{false, true}));
    controller->togglePin();
    EXPECT_EQ(windows.pins, (std::vector<bool>{false, true, false}));
    // Unpinning keeps the stored origin.
    EXPECT_EQ(settings->pinnedOrigin.current(), (PanelPoint{140, 320}));
}

TEST_F(PanelControllerTest, WherePositionsAreUnknownPinningStoresNoOrigin) {
    // Stands for a desktop that does not tell where windows are. Pinning still works, but neither
    // it nor a resize may store an origin, as it would be made up.
    windows.positions = false;
    showFully();
    controller->togglePin();
    EXPECT_TRUE(settings->isPinned.current());
    EXPECT_EQ(settings->pinnedOrigin.current(), std::nullopt);
    windows.events.panelResizeEnded();
    EXPECT_EQ(settings->pinnedOrigin.current(), std::nullopt);
}

TEST_F(PanelControllerTest, OpenAsWindowMovesTheNoteIntoAWindowAtThePanelsFrameThatClosingOnlyHides) {
    showFully();
    told.clear();
    controller->openAsWindow();
    EXPECT_TRUE(settings->isDetached.current());
    EXPECT_FALSE(windows.panel.visible);
    ASSERT_TRUE(windows.window);
    EXPECT_EQ(windows.window->frame, (PanelRect{520, 605, 400, 260}));
    EXPECT_TRUE(windows.window->visible);
    EXPECT_TRUE(controller->isShown());
    // The move to a window reports shown again, with no hidden in between.
    EXPECT_EQ(told, std::vector<bool>{true});
    // Asking to close hides the window without destroying it, which is why the count of windows
    // made stays at one below.
    windows.events.windowCloseAsked();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(model->isPanelVisible().current());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // The same window comes back.
    controller->toggle();
    EXPECT_TRUE(windows.window->visible);
    EXPECT_EQ(windows.windowsMade, 1);
    // A detached note's toggle hides it even without the focus.
    windows.window->key = false;
    // The panel needs the focus or a pin for a toggle to hide it; the detached window needs
    // neither.
    controller->toggle();
    EXPECT_FALSE(controller->isShown());
}

TEST_F(PanelControllerTest, BackToTheMenuBarTakesTheWindowsSizeAndShowsThePanel) {
    controller->openAsWindow();
    windows.window->frame = {300, 200, 540, 440};
    controller->backToMenuBar();
    EXPECT_FALSE(settings->isDetached.current());
    // Going back drops the window, unlike closing it.
    EXPECT_FALSE(windows.window);
    EXPECT_EQ(settings->panelSize.current(), (PanelExtent{540, 440}));
    EXPECT_TRUE(windows.panel.visible);
    // Only the size comes from the window. The place is worked out anew: (1440 - 540) / 2 = 450
    // across and 875 - 10 - 440 = 425 up.
    EXPECT_EQ(windows.panel.frame, (PanelRect{450, 425, 540, 440}));
}

TEST_F(PanelControllerTest, ADetachedNoteOpensAsItsWindowAfterARestart) {
    settings->isDetached.set(true);
    controller->show();
    ASSERT_TRUE(windows.window);
    EXPECT_TRUE(windows.window->visible);
    EXPECT_FALSE(windows.panel.visible);
}

TEST_F(PanelControllerTest, SizePresetsKeepTheTopEdgeAndTheCentreOfAVisiblePanelInsideTheScreen) {
    showFully();
    controller->applySize(PanelSize::large);
    EXPECT_EQ(settings->panelSize.current(), (PanelExtent{540, 440}));
    // The middle stays at 720, so the left edge is 720 - 270 = 450. The top stays at 605 + 260 =
    // 865, so the origin is 865 - 440 = 425.
    EXPECT_EQ(windows.panel.frame, (PanelRect{450, 425, 540, 440}));
    EXPECT_EQ(windows.animatedFrames.back(), true);
    // Near the right edge the clamp keeps it 8 points inside.
    windows.panel.frame = {1000, 605, 400, 260};
    controller->applySize(PanelSize::gigantic);
    // Around the middle at 1200 the panel would span 860 to 1540. The right limit is 1440 - 8 =
    // 1432, so the left edge becomes 1432 - 680 = 752; the top at 865 gives 865 - 600 = 265.
    EXPECT_EQ(windows.panel.frame, (PanelRect{752, 265, 680, 600}));
}

TEST_F(PanelControllerTest, SizePresetsOfAHiddenOrDetachedNote) {
    controller->applySize(PanelSize::medium);
    EXPECT_EQ(settings->panelSize.current(), (PanelExtent{440, 320}));
    // For a hidden panel the size is only stored, and no window frame is touched.
    EXPECT_TRUE(windows.animatedFrames.empty());
    controller->openAsWindow();
    windows.window->frame = {100, 100, 440, 320};
    reduceMotion = true;
    controller->applySize(PanelSize::small);
    // The window keeps its left edge at 100, where the panel would keep its middle. Its top stays
    // at 100 + 320 = 420, so the origin rises to 420 - 260 = 160.
    EXPECT_EQ(windows.window->frame, (PanelRect{100, 160, 400, 260}));
    EXPECT_EQ(windows.animatedFrames.back(), false);
}

TEST_F(PanelControllerTest, AResizeByTheEdgesIsStoredWithThePinnedOrigin) {
    settings->isPinned.set(true);
    showFully();
    windows.panel.frame = {60, 70, 480, 300};
    // The scripted frame changes silently; size and origin reach the settings through this event.
    windows.events.panelResizeEnded();
    EXPECT_EQ(settings->panelSize.current(), (PanelExtent{480, 300}));
    EXPECT_EQ(settings->pinnedOrigin.current(), (PanelPoint{60, 70}));
}

TEST_F(PanelControllerTest, KeyCommandsReachTheModelAndOtherKeysPassToTheContent) {
    showFully();
    EXPECT_TRUE(windows.events.key({"p", 'p', 33, true, true, false, false}));
    EXPECT_TRUE(settings->isPinned.current());
    // The same key without modifiers is not taken, so a plain p still reaches the text. The return
    // value tells whether the key was used up.
    EXPECT_FALSE(windows.events.key({"p", 'p', 33, false, false, false, false}));
    EXPECT_TRUE(windows.events.key({"d", 'd', 40, true, false, true, false}));
    EXPECT_TRUE(settings->isDetached.current());
    EXPECT_TRUE(windows.window);
}

TEST_F(PanelControllerTest, EscapeHidesThePanel) {
    showFully();
    // Cancel starts the usual fade, so the panel is hiding here and not yet out.
    windows.events.cancel();
    EXPECT_TRUE(controller->isHiding());
}

TEST_F(PanelControllerTest, EventsAfterTheControllerIsGoneDoNothing) {
    showFully();
    controller->hide();
    auto pending = windows.fades.back().done;
    // Drops the last owner while a fade is still running; the model must not keep its panel alive.
    controller.reset();
    pending();
    EXPECT_FALSE(windows.events.key);
    // The late end of the fade finds no controller, so nothing orders the panel out. The key
    // handler was taken off when the controller went.
    EXPECT_TRUE(windows.panel.visible);
}

} // namespace
} // namespace quorin::testing
