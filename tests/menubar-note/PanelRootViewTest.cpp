// The panel's root view as a user meets it: the controls the note's state calls for, what each
// press does to the model, the labels read aloud, and the toast, chips, picker and menu.
#include "menubar-note/views/AdaptiveGlass.hpp"
#include "tests/menubar-note/PanelViewTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using namespace menunote;

// Carries the names as well as the ids, and the labels below are checked against those names.
const NoteDestination trips{"personal", "Personal", "fld_trips", "Trips"};

// Pinning changes only the pin's label and selected trait, while detaching takes away the pin and
// the border and moves the capsule down from 8 to 30.
TEST_F(PanelViewTest, AttachedAndDetachedPanelsShowTheirControlsAndEdges) {
    struct Case {
        bool detached;
        bool pinned;
        bool pinShown;
        std::string windowLabel;
        double controlsTop;
        bool bordered;
    };
    for (const Case& c : {Case{false, false, true, "Open as a window", 8, true},
                          Case{false, true, true, "Open as a window", 8, true},
                          Case{true, false, false, "Back to the menu bar", 30, false}}) {
        SCOPED_TRACE(c.windowLabel + (c.pinned ? ", pinned" : ""));
        settings.isDetached.set(c.detached);
        settings.isPinned.set(c.pinned);
        ui::ViewDriver& view = show();
        EXPECT_EQ(view.exists("pin"), c.pinShown);
        EXPECT_EQ(view.accessibility("window").label, c.windowLabel);
        EXPECT_DOUBLE_EQ(view.frameOf("top-capsule").minY(), c.controlsTop);
        // The capsule is 30 high whether it holds one button or two.
        EXPECT_DOUBLE_EQ(view.frameOf("top-capsule").height(), 30);
        EXPECT_EQ(view.exists("panel-border"), c.bordered);
        if (c.pinShown) {
            const ui::Accessibility pin = view.accessibility("pin");
            EXPECT_EQ(pin.label, c.pinned ? "Unpin" : "Pin on top");
            EXPECT_EQ(pin.traits.selected, c.pinned);
        }
    }
}

TEST_F(PanelViewTest, TopControlsActOnThePanelAndDoNothingOnceItIsGone) {
    ui::ViewDriver& view = show();
    view.click("pin");
    view.click("window");
    // The scripted panel records its calls in order, so this checks both which action each button
    // asks for and that each press asks once.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"togglePin", "openAsWindow"}));

    // The window button decides by the state at the press, not by how it was drawn.
    settings.isDetached.set(true);
    view.click("window");
    EXPECT_EQ(panel->calls.back(), "backToMenuBar");

    panel->calls.clear();
    // The weak pointer proves that the fixture held the last strong reference: a view that kept
    // the panel alive would fail the assertion below. The press after that has to do nothing and
    // leave the view standing.
    const std::weak_ptr<ScriptedPanel> gone = panel;
    panel.reset();
    ASSERT_TRUE(gone.expired());
    view.click("window");
    EXPECT_TRUE(view.exists("window"));
}

// Each case presses add-task and then save, and reads the effect from the engine's rows rather
// than from how the buttons look. An image alone can be saved but makes no task, and text of only
// white space counts as nothing.
TEST_F(PanelViewTest, TheFooterEnablesItsActionsByWhatTheNoteHolds) {
    struct Case {
        std::string name;
        std::string text;
        bool withImage;
        bool saves;
        bool addsTask;
    };
    for (const Case& c :
         {Case{"empty", "", false, false, false}, Case{"blank", " \n\t", false, false, false},
          Case{"only an image", "", true, true, false}, Case{"text", "Buy tiles", false, true, true}}) {
        SCOPED_TRACE(c.name);
        // The toast of the case before floats over the footer until it goes.
        loop.advance(std::chrono::seconds(10));
        settle();
        model->setImages(c.withImage ? std::vector{pngImage("img-1", "Shot.png", 40, 30)}
                                     : std::vector<MenuNoteImage>{});
        model->setText(c.text);
        // The engine keeps its rows from one case to the next, so each case compares with its own
        // starting counts.
        const std::size_t notesBefore = engine->data().notes.size();
        const std::size_t tasksBefore = engine->data().taskRows.size();
        ui::ViewDriver& view = show({560, 300});
        EXPECT_EQ(view.exists("save-hint"), c.saves);
        view.click("add-task");
        settle();
        EXPECT_EQ(engine->data().taskRows.size(), tasksBefore + (c.addsTask ? 1 : 0));

        // Puts the same content back, so that save is judged on the case's note whatever the
        // add-task press left in it.
        model->setImages(c.withImage ? std::vector{pngImage("img-1", "Shot.png", 40, 30)}
                                     : std::vector<MenuNoteImage>{});
        model->setText(c.text);
        refresh();
        // Lets the toast of an added task run out and leave the view; otherwise it would float
        // over the footer when save is pressed.
        loop.advance(std::chrono::seconds(10));
        refresh();
        view.click("save");
        settle();
        EXPECT_EQ(engine->data().notes.size(), notesBefore + (c.saves ? 1 : 0));
    }
}

TEST_F(PanelViewTest, WhileBusyEveryActionIsOffAndSaveSpins) {
    model->setText("Porto");
    const std::size_t tasksBefore = engine->data().taskRows.size();
    ui::ViewDriver& view = show({560, 300});
    EXPECT_FALSE(view.exists("saving"));
    // Called on the model and not settled yet, so the save is still under way during the checks
    // and presses below.
    model->save();
    ASSERT_TRUE(model->busy().current());
    view.host().update();
    EXPECT_TRUE(view.exists("saving"));
    EXPECT_FALSE(view.exists("save-hint"));
    view.click("screenshot");
    view.click("add-task");
    view.click("save");
    // The screenshot button would have asked the panel to hide, so an empty list shows that its
    // press was ignored. The task count after settling shows the same for add-task.
    EXPECT_EQ(panel->calls, std::vector<std::string>{});
    settle();
    EXPECT_EQ(engine->data().taskRows.size(), tasksBefore);
    EXPECT_EQ(model->toast().current()->message, "Saved to Personal \u203A Drafts");

    // Once the save is done and its toast gone, the screenshot button hides the panel for its
    // capture.
    loop.advance(std::chrono::seconds(10));
    refresh();
    view.click("screenshot");
    loop.runUntilIdle();
    EXPECT_EQ(panel->calls, std::vector<std::string>{"hide"});
}

// The save button joins space and folder with an arrow and the destination button with a comma;
// both must follow a newly chosen destination.
TEST_F(PanelViewTest, LabelsNameTheDestination) {
    ui::ViewDriver& view = show();
    EXPECT_EQ(view.accessibility("save").label, "Save to Personal \u203A Drafts");
    EXPECT_EQ(view.accessibility("destination").label, "Saves to Personal, Drafts");
    EXPECT_TRUE(view.exists("mark:personal"));

    model->choose(trips);
    refresh();
    EXPECT_EQ(view.accessibility("save").label, "Save to Personal \u203A Trips");
    EXPECT_EQ(view.accessibility("destination").label, "Saves to Personal, Trips");
}

TEST_F(PanelViewTest, TheDestinationButtonOpensThePickerUnderItAndClosesIt) {
    ui::ViewDriver& view = show();
    const ui::Rect button = view.frameOf("destination");
    view.click("destination");
    ASSERT_EQ(pickersMade, 1);
    ASSERT_TRUE(view.exists("picker"));
    EXPECT_DOUBLE_EQ(view.frameOf("picker").minX(), button.minX());

    // The second press must close the popover without building another picker, which is why the
    // count reaches only 2 at the third press.
    view.click("destination");
    EXPECT_FALSE(view.exists("picker"));

    view.click("destination");
    ASSERT_EQ(pickersMade, 2);
    closePicker();
    view.host().update();
    EXPECT_FALSE(view.exists("picker"));
    // Closing from the picker's side has to reset the button's state too: if it still counted as
    // open, this press would close instead of open.
    view.click("destination");
    ASSERT_TRUE(view.exists("picker"));

    // A click outside the picker closes it, and reaches nothing under it.
    const ui::Point outside = view.frameOf("note-text").center();
    // Pressed by position rather than by name, because the catcher lies over the note text at this
    // point.
    view.pressAt(outside);
    view.releaseAt(outside);
    view.host().update();
    EXPECT_FALSE(view.exists("picker"));
    EXPECT_FALSE(view.exists("picker-catcher"));
    EXPECT_EQ(pickersMade, 3);
}

TEST_F(PanelViewTest, ThePanelMenuOpensBelowTheButtonBuiltAfreshAtEachPress) {
    ui::ViewDriver& view = show();
    const ui::Rect button = view.frameOf("panel-menu");
    EXPECT_EQ(view.accessibility("panel-menu").label, "More actions and Quorin");
    view.click("panel-menu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_DOUBLE_EQ(menus[0].topLeft.x, button.minX());
    EXPECT_DOUBLE_EQ(menus[0].topLeft.y, button.maxY() + 4);
    const auto titled = [](const std::vector<StatusMenuItem>& items, const std::string& title) {
        return std::any_of(items.begin(), items.end(),
                           [&](const StatusMenuItem& item) { return item.title == title; });
    };
    EXPECT_TRUE(titled(menus[0].items, "Pin on Top"));

    // The view is not refreshed after this change, so the new title can only come from items built
    // at the press. The first menu offered Pin on Top from the same view.
    settings.isPinned.set(true);
    view.click("panel-menu");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_TRUE(titled(menus[1].items, "Unpin"));
}

// Follows a note there and back: saving empties the text, so the placeholder appears, and Undo
// restores both lines and takes the placeholder away again.
TEST_F(PanelViewTest, ASaveShowsItsToastWhoseButtonsActOnTheModel) {
    model->setText("Porto\nTiles and port");
    ui::ViewDriver& view = show({560, 320});
    EXPECT_FALSE(view.exists("toast"));
    view.click("save");
    settle();
    refresh();
    ASSERT_TRUE(view.exists("toast"));
    EXPECT_TRUE(view.exists("toast:Open"));
    EXPECT_TRUE(view.exists("note-placeholder"));
    // The toast floats 10 points above the bottom edge and inside the sides.
    EXPECT_DOUBLE_EQ(view.frameOf("toast-bar").maxY(), 320 - 10);
    EXPECT_DOUBLE_EQ(view.frameOf("toast-bar").minX(), 10);

    view.click("toast:Undo");
    settle();
    refresh();
    EXPECT_EQ(model->text().current(), "Porto\nTiles and port");
    EXPECT_EQ(model->toast().current()->message, "The note went to the Trash. Your words are back.");
    EXPECT_FALSE(view.exists("note-placeholder"));
}

// What the toast's arrival draws at a moment: whether something is moved up from below, and
// whether something is faded part of the way.
struct Arrival {
    // Both flags only ever turn on while a list is walked, so one matching command anywhere in the
    // drawing is enough.
    bool moved = false;
    bool faded = false;
};

// Walks the whole drawing, not just the toast. Commands that hold a list of their own are entered
// through the compile-time check for a content member, so a fade nested inside a move is found as
// well.
void arrivalIn(const ui::DisplayList& list, Arrival& seen) {
    for (const ui::DrawCommand& command : list.commands())
        std::visit(
            [&](const auto& item) {
                using Item = std::decay_t<decltype(item)>;
                // Positive y is downwards, so this means drawn below its resting place; shifts of
                // a point or less do not count.
                if constexpr (std::is_same_v<Item, ui::TransformCommand>)
                    seen.moved = seen.moved || item.translation.y > 1;
                // Fully clear and fully opaque are left out, so only a fade under way counts.
                if constexpr (std::is_same_v<Item, ui::OpacityCommand>)
                    seen.faded = seen.faded || (item.opacity > 0.01 && item.opacity < 0.99);
                if constexpr (requires { item.content; }) arrivalIn(*item.content, seen);
            },
            command);
}

// Two clocks are at work: the driver's moves the animation, the loop's runs the toast's timer.
// Advancing the view by 2 seconds therefore ends the motion without using up the toast's 6
// seconds.
TEST_F(PanelViewTest, TheToastRisesInAndWithReducedMotionOnlyFades) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduced motion" : "motion");
        ui::Environment environment = bundledFontsEnvironment();
        environment.reduceMotion = reduceMotion;
        ui::ViewDriver& view = show({440, 300}, environment);
        model->showToast("Task added", {}, std::chrono::seconds(6));
        view.host().update();
        // Early enough to catch the arrival part of the way. The fade is expected in both runs,
        // the movement only in the first.
        view.advance(0.05);
        Arrival early;
        arrivalIn(view.host().draw(), early);
        EXPECT_EQ(early.moved, !reduceMotion);
        EXPECT_EQ(early.faded, true);

        view.advance(2);
        Arrival settled;
        arrivalIn(view.host().draw(), settled);
        EXPECT_FALSE(settled.moved);
        EXPECT_TRUE(view.exists("toast"));
        // Seven seconds outlast the toast's six, and the view then gets time to finish its
        // leaving, so the next run starts without a toast.
        loop.advance(std::chrono::seconds(7));
        view.advance(2);
        EXPECT_FALSE(view.exists("toast"));
    }
}

TEST_F(PanelViewTest, AToastWithoutActionsStretchesItsMessage) {
    model->showToast("Task added", {}, std::chrono::seconds(6));
    ui::ViewDriver& view = show({440, 300});
    ASSERT_TRUE(view.exists("toast"));
    EXPECT_FALSE(view.exists("toast:Open"));
    // 10 outer and 14 inner padding on each side.
    EXPECT_DOUBLE_EQ(view.frameOf("toast-message").width(), 440 - 2 * (10 + 14));
}

TEST_F(PanelViewTest, ImageChipsShowEachImageAndRemoveOne) {
    ui::ViewDriver& view = show();
    EXPECT_FALSE(view.exists("image-chips"));
    // One image is very wide and the other cannot be decoded. The chip is 56 wide all the same,
    // not stretched to the 4000 x 300 shape, and the broken image still gets a chip with its name
    // and a remove button.
    model->setImages({pngImage("img-1", "Screenshot 1.png", 4000, 300),
                      {"img-2", "image/png", "Broken.png", "not a png", shotTime, std::nullopt}});
    refresh();
    ASSERT_TRUE(view.exists("image-chips"));
    EXPECT_DOUBLE_EQ(view.frameOf("chip:img-1").width(), 56);
    EXPECT_EQ(view.accessibility("remove:img-1").label, "Remove Screenshot 1.png");
    EXPECT_EQ(view.accessibility("remove:img-2").label, "Remove Broken.png");
    EXPECT_EQ(view.accessibility("chip:img-2").label, "Broken.png");
    // The footer follows the chips, which follow the note box.
    EXPECT_LT(view.frameOf("image-chips").maxY(), view.frameOf("save").minY());

    view.click("remove:img-2");
    refresh();
    // Removal goes by id: the other image stays, and its chip still opens the previewer.
    ASSERT_EQ(model->images().current().size(), 1u);
    EXPECT_EQ(model->images().current()[0].id, "img-1");
    EXPECT_FALSE(view.exists("chip:img-2"));

    view.click("chip:img-1");
    EXPECT_EQ(previewer.shown().size(), 1u);
}

TEST_F(PanelViewTest, ThePlaceholderShowsOnlyWhileTheNoteIsEmpty) {
    ui::ViewDriver& view = show();
    EXPECT_TRUE(view.exists("note-placeholder"));
    EXPECT_EQ(view.accessibility("note-text").label, "New note");
    // A single space hides the placeholder, although the footer treats such a note as having
    // nothing to save.
    model->setText(" ");
    refresh();
    EXPECT_FALSE(view.exists("note-placeholder"));
    model->setText("");
    refresh();
    EXPECT_TRUE(view.exists("note-placeholder"));
}

// The settings combine rather than one winning: both together give 0.6 and 1.5, stronger than
// either alone. The last flag follows reduced transparency only, and with neither setting the
// outline equals a default one.
TEST(AdaptiveGlassTest, TheOutlineFollowsTransparencyAndContrast) {
    struct Case {
        bool reduceTransparency;
        bool increased;
        GlassOutline outline;
    };
    for (const Case& c : {Case{true, true, {0.6, 1.5, true}}, Case{true, false, {0.16, 1, true}},
                          Case{false, true, {0.55, 1.2, false}}, Case{false, false, {}}}) {
        SCOPED_TRACE(std::to_string(c.reduceTransparency) + std::to_string(c.increased));
        EXPECT_EQ(glassOutline(c.reduceTransparency, c.increased), c.outline);
    }
}

} // namespace
} // namespace quorin::testing
