/*
 * Drives the menu controller by item id, through perform and validate, and checks where a command
 * ends up: in a page's recorded messages, in the fixture's lists of system actions, finds and
 * prints, or nowhere. A test picks the target by opening windows, changing which one is key, and
 * setting the fixture's active and otherKeyWindow flags, which the controller reads through
 * callbacks at the time of the call. Page state set in state.pageStates decides titles, checks and
 * enabling. Commands given before a page has loaded wait until chrome.pageDidLoad runs for its
 * view.
 */
#include "tests/shell/menus/MenuTesting.hpp"

using namespace quorin;
using namespace quorin::menus;
using namespace quorin::testing;
using json::Json;

namespace {

using MainMenuTest = MenuFixture;

// Sets reported along with find, so findsItself(false) is a page that has answered no, which
// differs from a page with no state at all.
PageState findsItself(bool find) {
    PageState state;
    state.find = find;
    state.reported = true;
    return state;
}

// The braces fill MenuItemLook by position, so the parameters must keep the order of its fields.
// Without a title the expected look carries none, which is not the same as an empty title.
MenuItemLook look(bool enabled, bool checked = false, bool visible = true,
                  std::optional<std::string> title = std::nullopt) {
    return {enabled, checked, visible, std::move(title)};
}

// For items whose title validation supplies; a check or a hidden item needs look itself.
MenuItemLook titled(std::string title, bool enabled = true) {
    return look(enabled, false, true, std::move(title));
}

TEST_F(MainMenuTest, APageCommandGoesToThePageOfTheKeyMainWindow) {
    const auto first = loadedMain();
    const auto second = loadedMain();
    // The window opened last is made inactive and the first one key, so a command sent simply to
    // the newest window would fail the test.
    windowOf(*second).setActive(false);
    windowOf(*first).setActive(true);
    menu.perform("format.bold");
    // The alternate reaches the page as view.sidebar, because its action carries the visible
    // item's id; the page never sees the .alt form.
    menu.perform("view.sidebar.alt");
    EXPECT_EQ(menuCommands(*first->view()), (std::vector<std::string>{"format.bold", "view.sidebar"}));
    EXPECT_TRUE(menuCommands(*second->view()).empty());
}

TEST_F(MainMenuTest, WithNoMainWindowACommandOpensOneAndWaitsForItsPage) {
    // file.new-note does not need a window, so performing it with none open creates one and keeps
    // the command for it.
    menu.perform("file.new-note");
    ASSERT_EQ(manager->mains().size(), 1u);
    const auto view = manager->mains().front()->view();
    EXPECT_TRUE(menuCommands(*view).empty()) << "not before the page loaded";
    // A second command given while the window is still loading joins the first and keeps its place
    // behind it.
    menu.perform("file.import");
    finishLoading(*view);
    // The fixture points chrome.flushPending at the menu, so this call is what delivers the
    // waiting commands.
    chrome.pageDidLoad(view);
    EXPECT_EQ(menuCommands(*view), (std::vector<std::string>{"file.new-note", "file.import"}));
    // A later load of the same view must find nothing waiting, or a reload would repeat the
    // commands.
    chrome.pageDidLoad(view);
    EXPECT_EQ(menuCommands(*view).size(), 2u) << "sent once";
}

TEST_F(MainMenuTest, ACommandThatNeedsAWindowIsDroppedWithoutOne) {
    // format.bold needs a window, unlike file.new-note above, so it neither opens one nor waits
    // for one.
    menu.perform("format.bold");
    EXPECT_TRUE(manager->mains().empty());
}

TEST_F(MainMenuTest, WithTheApplicationInTheBackgroundCommandsGoToTheFrontVisibleMainWindow) {
    const auto back = loadedMain();
    const auto front = loadedMain();
    // No window is key and the application is not active, which is the case where the front
    // visible main window is used. The window opened last is the front one.
    windowOf(*back).setActive(false);
    windowOf(*front).setActive(false);
    active = false;
    menu.perform("format.italic");
    EXPECT_EQ(menuCommands(*front->view()), (std::vector<std::string>{"format.italic"}));
    EXPECT_TRUE(menuCommands(*back->view()).empty());
}

TEST_F(MainMenuTest, WithAnotherWindowKeyNoPageGetsCommandsThatNeedAWindow) {
    const auto main = loadedMain();
    windowOf(*main).setActive(false);
    // Makes the fixture's key window callback answer true although no main window is key. The
    // loaded page is still there, but it must not be acted on behind the other window.
    otherKeyWindow = true;
    menu.perform("format.bold");
    EXPECT_TRUE(menuCommands(*main->view()).empty());
    EXPECT_FALSE(menu.validate("format.bold").enabled);
}

TEST_F(MainMenuTest, CloseTabClosesAKeyWindowThatIsNotAMainWindow) {
    const auto main = loadedMain();
    windowOf(*main).setActive(false);
    otherKeyWindow = true;
    // The item has two routes: with another window key it calls the close callback and sends the
    // page nothing, and with a main window key it is an ordinary page command.
    menu.perform("file.close-tab");
    EXPECT_EQ(otherWindowCloses, 1);
    EXPECT_TRUE(menuCommands(*main->view()).empty());
    EXPECT_TRUE(menu.validate("file.close-tab").enabled);

    // Back to the second route: the count of other window closes stays at 1 and the page hears the
    // command instead.
    otherKeyWindow = false;
    windowOf(*main).setActive(true);
    menu.perform("file.close-tab");
    EXPECT_EQ(otherWindowCloses, 1);
    EXPECT_EQ(menuCommands(*main->view()), (std::vector<std::string>{"file.close-tab"}));
}

TEST_F(MainMenuTest, FindGoesToThePageOnlyWhenItSaidItFindsItself) {
    const auto main = loadedMain();
    // No state is set for this view yet, and that counts like a page that does not find for
    // itself: the view's own find is used.
    menu.perform("edit.find");
    menu.perform("edit.find-selection");
    state.pageStates.set(main->view(), findsItself(false));
    menu.perform("edit.find-next");
    EXPECT_TRUE(menuCommands(*main->view()).empty());
    EXPECT_EQ(found, (std::vector<std::pair<QuorinWebView*, FindAction>>{
                         {main->view().get(), FindAction::showInterface},
                         {main->view().get(), FindAction::setSearchString},
                         {main->view().get(), FindAction::nextMatch}}));

    // From here the page handles finding, so the command goes to it and the list of native finds
    // stays at the three recorded above.
    state.pageStates.set(main->view(), findsItself(true));
    menu.perform("edit.find-previous");
    EXPECT_EQ(menuCommands(*main->view()), (std::vector<std::string>{"edit.find-previous"}));
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(MainMenuTest, SystemAndAppItemsRunTheirActions) {
    loadedMain();
    menu.perform("edit.copy");
    menu.perform("file.close-window");
    // An unknown id is ignored: it adds nothing to the system actions checked next.
    menu.perform("no.such-item");
    EXPECT_EQ(systemActions, (std::vector<std::string>{"copy:", "performClose:"}));
    // The alternate runs the same app action as view.zoom-in. With nothing stored the zoom starts
    // at actual size, so one step stores 1.1.
    menu.perform("view.zoom-in.alt");
    EXPECT_EQ(zoom.stored(), 1.1);
}

TEST_F(MainMenuTest, ValidationFollowsThePagesReport) {
    const auto main = loadedMain();
    // Before the page reports, the sidebar is taken as shown, the inspector as hidden and the note
    // as unlocked. The titles name what the item would do next, so a shown sidebar reads Hide
    // Sidebar.
    EXPECT_EQ(menu.validate("view.sidebar"), titled("Hide Sidebar"));
    EXPECT_EQ(menu.validate("view.inspector"), titled("Show Inspector"));
    EXPECT_EQ(menu.validate("note.lock"), titled("Lock"));
    EXPECT_EQ(menu.validate("go.ask-ai"), look(true));
    EXPECT_EQ(menu.validate("file.export"), look(true));

    PageState reported;
    reported.disabled = {"file.export", "view.sidebar"};
    // view.focus and go.ask-ai are listed as checked on purpose, to set the list against the focus
    // and ai flags below.
    reported.checked = {"view.cards", "view.focus", "go.ask-ai"};
    reported.ai = false;
    reported.sidebar = false;
    reported.inspector = true;
    reported.focus = false;
    reported.locked = true;
    reported.reported = true;
    state.pageStates.set(main->view(), reported);
    EXPECT_EQ(menu.validate("view.sidebar"), titled("Show Sidebar", false));
    // The report disables only view.sidebar by name; the alternate follows because it is validated
    // under its visible item's id.
    EXPECT_EQ(menu.validate("view.sidebar.alt"), titled("Show Sidebar", false));
    EXPECT_EQ(menu.validate("view.inspector"), titled("Hide Inspector"));
    EXPECT_EQ(menu.validate("note.lock"), titled("Unlock"));
    EXPECT_EQ(menu.validate("file.export"), look(false));
    EXPECT_EQ(menu.validate("view.cards"), look(true, true));
    EXPECT_EQ(menu.validate("view.focus"), look(true)) << "the focus flag decides its check";
    // ai = false both disables and hides the item, while its check still comes from the checked
    // list.
    EXPECT_EQ(menu.validate("go.ask-ai"), look(false, true, false));
    EXPECT_EQ(menu.validate("edit.undo"), look(true)) << "standard actions stay enabled";
}

TEST_F(MainMenuTest, ZoomItemsAreEnabledWhereTheyCanMove) {
    // Nothing stored behaves as 1.0, so Actual Size has nothing to do. 2.0 is the upper end and
    // 0.75 the lower, each turning off the item that would go further; 1.35 leaves all of them
    // enabled.
    const struct {
        std::optional<double> stored;
        bool actualSize, zoomIn, zoomOut;
    } rows[] = {
        {std::nullopt, false, true, true}, {1.0, false, true, true}, {2.0, true, false, true},
        {0.75, true, true, false},         {1.35, true, true, true},
    };
    for (const auto& row : rows) {
        // The rows share one defaults store, so a row without a value must remove the key rather
        // than leave it as it was.
        if (row.stored)
            defaults.set(std::string(zoomKey), *row.stored);
        else
            defaults.remove(std::string(zoomKey));
        EXPECT_EQ(menu.validate("view.actual-size").enabled, row.actualSize) << row.stored.value_or(0);
        EXPECT_EQ(menu.validate("view.zoom-in").enabled, row.zoomIn) << row.stored.value_or(0);
        EXPECT_EQ(menu.validate("view.zoom-in.alt").enabled, row.zoomIn) << row.stored.value_or(0);
        EXPECT_EQ(menu.validate("view.zoom-out").enabled, row.zoomOut) << row.stored.value_or(0);
    }
}

TEST_F(MainMenuTest, PrintAndUpdatesNeedTheirPagesAndHooks) {
    EXPECT_FALSE(menu.validate("file.print").enabled);
    // Without its hooks the update item is hidden as well as disabled.
    EXPECT_EQ(menu.validate("app.check-for-updates"), look(false, false, false));
    // The returned controller is dropped here; the manager keeps the window, so there is a page to
    // print.
    loadedMain();
    EXPECT_TRUE(menu.validate("file.print").enabled);
    // The hook's text replaces the item's title, and with checkUpdatesHook set the item becomes
    // visible and enabled.
    menu.updateTitleHook = [] { return std::optional<std::string>("Restart to Update to 2.1"); };
    menu.checkUpdatesHook = [] {};
    EXPECT_EQ(menu.validate("app.check-for-updates"), titled("Restart to Update to 2.1"));
}

TEST_F(MainMenuTest, TheShareSubmenuListsThePagesItemsOrNothingToShare) {
    // Reduces each item to its title and whether it can be chosen. The placeholder has an empty
    // choose, which is how it is told from a real item.
    const auto titles = [&] {
        std::vector<std::pair<std::string, bool>> shown;
        for (const auto& item : menu.shareMenu())
            shown.emplace_back(item.title, static_cast<bool>(item.choose));
        return shown;
    };
    const std::vector<std::pair<std::string, bool>> nothing{{"Nothing to share", false}};
    // No hook is set yet, and the submenu still has one entry rather than being empty.
    EXPECT_EQ(titles(), nothing);
    std::vector<const QuorinWebView*> asked;
    menu.shareItemsHook = [&](const std::shared_ptr<QuorinWebView>& view) {
        asked.push_back(view.get());
        return std::vector<ShareMenuItem>{{"Copy", [] {}}, {"E-mail", [] {}}};
    };
    // No page: the hook is not asked.
    EXPECT_EQ(titles(), nothing);
    EXPECT_TRUE(asked.empty());
    const auto controller = loadedMain();
    EXPECT_EQ(titles(), (std::vector<std::pair<std::string, bool>>{{"Copy", true}, {"E-mail", true}}));
    // Building the submenu once asks the hook once, with the current page's view.
    EXPECT_EQ(asked, std::vector<const QuorinWebView*>{controller->view().get()});
    // A hook that finds nothing gives the same placeholder as having no hook or no page.
    menu.shareItemsHook = [](const std::shared_ptr<QuorinWebView>&) { return std::vector<ShareMenuItem>{}; };
    EXPECT_EQ(titles(), nothing);
}

} // namespace

// While the lock covers the pages, the menus act on none of them: page commands, printing and
// sharing are disabled and dropped; closing, quitting, hiding and minimising stay.
TEST_F(MainMenuTest, CoveredPagesGetNoCommandsPrintsOrShares) {
    const auto controller = loadedMain();
    bool covered = true;
    // Reads the local variable at each call, so the test can lift the cover later without setting
    // the hook again.
    chrome.pagesCovered = [&] { return covered; };
    menu.shareItemsHook = [](const std::shared_ptr<QuorinWebView>&) {
        return std::vector<ShareMenuItem>{{"Copy", [] {}}};
    };
    struct Case {
        std::string id;
        bool enabledWhileCovered;
    };
    const std::vector<Case> cases{
        {"format.bold", false},    {"file.new-note", false}, {"edit.find", false},
        {"note.copy-link", false}, {"file.export", false},   {"file.print", false},
        {"go.search", false},      {"file.close-tab", true}, {"file.close-window", true},
        {"app.quit", true},        {"app.hide", true},       {"window.minimize", true},
    };
    for (const auto& [id, enabled] : cases)
        EXPECT_EQ(menu.validate(id).enabled, enabled) << id;
    // Performs the commands although validation has disabled them, since a command can arrive
    // without its item being validated first; perform has to refuse them itself.
    for (const auto* id : {"format.bold", "file.new-note", "edit.find", "note.copy-link", "file.print"})
        menu.perform(id);
    EXPECT_TRUE(menuCommands(*controller->view()).empty());
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(menu.shareMenu().size(), 1u);
    EXPECT_FALSE(menu.shareMenu()[0].choose);
    menu.perform("app.quit");
    menu.perform("window.minimize");
    // Closing a tab is a page command, yet it still goes through while the page is covered.
    menu.perform("file.close-tab");
    EXPECT_EQ(systemActions, (std::vector<std::string>{"terminate:", "performMiniaturize:"}));
    EXPECT_EQ(menuCommands(*controller->view()), std::vector<std::string>{"file.close-tab"});

    // Commands refused under the cover were dropped, not kept: afterwards the page has only the
    // earlier close-tab and the new format.bold, and there is one print, not two.
    covered = false;
    menu.perform("format.bold");
    menu.perform("file.print");
    EXPECT_EQ(menuCommands(*controller->view()), (std::vector<std::string>{"file.close-tab", "format.bold"}));
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(menu.shareMenu()[0].choose);
    EXPECT_TRUE(menu.validate("format.bold").enabled);
}
