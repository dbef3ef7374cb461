/*
 * Runs menu and dock actions by their string ids against scripted windows and views, and checks
 * what reaches the pages, the defaults and the callbacks. Zoom goes from the stored value through
 * a fixed set of steps back into the defaults and then out to the open views. Actions that need a
 * main window reuse one or open one, and a page has to be reported as loaded before the tests look
 * for a command sent to it. Unknown ids are ignored.
 */
#include "shell/menus/DockActions.hpp"
#include "tests/shell/menus/MenuTesting.hpp"

using namespace quorin;
using namespace quorin::menus;
using namespace quorin::testing;

namespace {

using AppActionsTest = MenuFixture;

TEST(ZoomSteps, SnapToTheNearestStepTheSmallerOnATie) {
    // 1.875 lies halfway between 1.75 and 2.0, and 1.625 halfway between 1.5 and 1.75; both take
    // the smaller step. Factors outside the range end at its limits, so 3.0 gives 2.0 and 0 gives
    // 0.75.
    const std::pair<double, double> rows[] = {
        {1.3, 1.35}, {0.5, 0.75}, {3.0, 2.0}, {1.0, 1.0}, {1.875, 1.75}, {1.625, 1.5}, {0, 0.75}, {1.04, 1.0},
    };
    for (const auto& [factor, step] : rows)
        EXPECT_EQ(nearestZoomStep(factor), step) << factor;
}

TEST(ZoomSteps, StepFromTheStoredZoom) {
    // A stored 0 starts from 1.0. Between two steps the upper one is the start: 1.05 counts as
    // 1.1, so it goes up to 1.2 and down to 1.0. A value above the last step starts from 1.0
    // again, so 5.0 goes down to 0.9, while 0.1 starts at the lowest step. Moves past either end
    // stop there, as 0.9 with -3 does at 0.75.
    const struct {
        double stored;
        int delta;
        double next;
    } rows[] = {
        {0, +1, 1.1},     {0, -1, 0.9},    {1.05, +1, 1.2}, {1.05, -1, 1.0}, {2.0, +1, 2.0},
        {0.75, -1, 0.75}, {1.5, +1, 1.75}, {5.0, -1, 0.9},  {0.1, -1, 0.75}, {0.9, -3, 0.75},
    };
    for (const auto& row : rows)
        EXPECT_EQ(steppedZoom(row.stored, row.delta), row.next) << row.stored << " " << row.delta;
}

TEST_F(AppActionsTest, ZoomIsStoredAndAppliedToEveryViewButRunners) {
    const auto main = loadedMain();
    const auto runner = addView(ViewRole::runner, "acct:u1");
    const auto floating = addView(ViewRole::floating);
    int placedButtons = 0;
    // Listeners run once for each zoom change, not once per view: two zoom-ins over two zoomed
    // views give 2.
    zoom.applied.push_back([&] { ++placedButtons; });

    actions.run("view.zoom-in");
    actions.run("view.zoom-in");
    EXPECT_EQ(defaults.value(std::string(zoomKey)), json::Json(1.2));
    EXPECT_EQ(main->view()->view().pageZoom(), 1.2);
    EXPECT_EQ(floating->view().pageZoom(), 1.2);
    // The runner keeps 1.0 while the stored zoom is already 1.2.
    EXPECT_EQ(runner->view().pageZoom(), 1.0);
    EXPECT_EQ(placedButtons, 2);

    actions.run("view.zoom-out");
    EXPECT_EQ(main->view()->view().pageZoom(), 1.1);
    actions.run("view.actual-size");
    EXPECT_EQ(defaults.value(std::string(zoomKey)), json::Json(1.0));
    EXPECT_EQ(main->view()->view().pageZoom(), 1.0);
}

TEST_F(AppActionsTest, ANewViewTakesTheStoredZoom) {
    defaults.set(std::string(zoomKey), 1.5);
    const auto view = addView(ViewRole::main);
    // A view opened after the zoom was set gets it from the defaults through this call, without
    // another zoom action.
    zoom.applyZoom(view);
    EXPECT_EQ(view->view().pageZoom(), 1.5);
}

TEST_F(AppActionsTest, SettingsAndNewWindowOpenMainWindows) {
    const auto first = loadedMain();
    actions.run("app.settings");
    EXPECT_EQ(commands(viewOf(*first)).back(), navigateTo("/settings"));
    // Settings navigates the window that is already open, while the new-window action below always
    // adds one.
    EXPECT_EQ(manager->mains().size(), 1u);
    const auto before = activations;
    actions.run("file.new-window");
    ASSERT_EQ(manager->mains().size(), 2u);
    EXPECT_EQ(viewOf(*manager->mains().back()).loads().back(), "app://quorin/documents");
    EXPECT_GT(activations, before);
}

TEST_F(AppActionsTest, PrintTakesThePageViewOrElseTheKeyView) {
    // Without a window there is nothing to print, and the action must pass quietly.
    actions.run("file.print");
    EXPECT_TRUE(printed.empty());
    const auto main = loadedMain();
    actions.run("file.print");
    EXPECT_EQ(printed, std::vector<QuorinWebView*>{main->view().get()});

    // With the main window inactive, the shown floating window takes the key role, and printing
    // follows it.
    windowOf(*main).setActive(false);
    const auto floating = addView(ViewRole::floating);
    auto window = std::make_shared<ScriptedWindow>();
    floating->setWindow(window);
    window->show();
    actions.run("file.print");
    EXPECT_EQ(printed.back(), floating.get());

    std::vector<QuorinWebView*> hooked;
    actions.printHook = [&](const std::shared_ptr<QuorinWebView>& view) { hooked.push_back(view.get()); };
    actions.run("file.print");
    EXPECT_EQ(hooked, std::vector<QuorinWebView*>{floating.get()});
}

TEST_F(AppActionsTest, TheMenuBarNoteOpensTheMainWindowBeforeAModeIsChosen) {
    int notes = 0;
    int quickAdds = 0;
    actions.showMenuBarNote = [&] { ++notes; };
    actions.showQuickAdd = [&] { ++quickAdds; };
    actions.run("file.menu-bar-note");
    // No shell mode is stored yet, so the action opens a main window instead of the note. Once a
    // mode is stored, the same action calls the note's callback and opens no further window.
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(manager->mains().size(), 1u);
    defaults.set(std::string(shellModeKey), "local");
    actions.run("file.menu-bar-note");
    actions.run("file.quick-add-anywhere");
    actions.run("app.unknown");
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(quickAdds, 1);
    EXPECT_EQ(manager->mains().size(), 1u);
}

} // namespace

namespace {

using DockActionsTest = quorin::testing::MenuFixture;

TEST_F(DockActionsTest, NewNoteOpensAMainWindowAndSendsTheCommandOnceItLoaded) {
    int quickAdds = 0;
    const DockActions dock{menu, *manager, [this] { ++activations; }, [&] { ++quickAdds; }};
    dock.run("new-note");
    ASSERT_EQ(manager->mains().size(), 1u);
    const auto view = manager->mains().front()->view();
    // The page has to finish loading and be reported to chrome before the command is looked for.
    // It must then arrive exactly once.
    finishLoading(*view);
    chrome.pageDidLoad(view);
    EXPECT_EQ(menuCommands(*view), std::vector<std::string>{"file.new-note"});

    dock.run("new-window");
    ASSERT_EQ(manager->mains().size(), 2u);
    EXPECT_EQ(viewOf(*manager->mains().back()).loads().back(), "app://quorin/documents");
    dock.run("quick-add-task");
    // An unknown id does nothing: the window and quick-add counts below stay as they were.
    dock.run("no-such-action");
    EXPECT_EQ(quickAdds, 1);
    EXPECT_EQ(manager->mains().size(), 2u);
}

} // namespace
