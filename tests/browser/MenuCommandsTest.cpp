// The menus on the application as the program wires them: their actions send commands to the
// page (waiting for a page that loads), zoom every page and keep the zoom across a restart, and
// Quit takes the quit path that lets pages hear page-hide.
#include "shell/MainWindowController.hpp"
#include "shell/menus/PageZoom.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

// Puts the program's menu actions on the fixture's application and triggers them by name, without
// keys or a visible menu. What reached the page is read back from its last-command element: the
// text is the command as JSON, and data-count tells how many commands have come, so a test can
// wait for the next one.
class MenuCommands : public quorin::testing::BrowserTest {
  protected:
    MenuCommands() { host->menuActions->install(); }

    // The application's own action (its bus registration is not needed here).
    GAction* action(const std::string& name) {
        // Names are given without the "app." that menu items and key bindings put in front. An
        // unknown name gives null, which the tests use to show that an action does not exist.
        return g_action_map_lookup_action(G_ACTION_MAP(application), name.c_str());
    }
    void activate(const std::string& name) {
        // GIO ignores the activation of a disabled action without a word, so this check turns a
        // silent nothing into a failure. The assertion leaves only this helper; the test that
        // called it goes on.
        ASSERT_TRUE(enabled(name)) << name;
        g_action_activate(action(name), nullptr);
    }
    // A missing action counts as disabled, so an expected false does not by itself prove that the
    // action exists.
    bool enabled(const std::string& name) { return action(name) && g_action_get_enabled(action(name)); }

    // The same program again on the same data folder.
    void restart() {
        // The window and the view go before the host they came from, and the main loop turns for a
        // moment so that pending teardown can run. The old host must be gone before the new one
        // starts on the same folder. The constructor installed the actions for the first host
        // only, hence the install at the end.
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        window = nullptr;
        view.reset();
        spinFor(std::chrono::milliseconds(50));
        host.reset();
        startHost();
        host->menuActions->install();
    }

    // The label of the menu model's item for an action, searched through every menu, section
    // and submenu.
    static std::optional<std::string> labelOf(GMenuModel* model, const std::string& action) {
        for (int index = 0; index < g_menu_model_get_n_items(model); ++index) {
            gchar* label = nullptr;
            gchar* target = nullptr;
            // The "s" format hands out a copy that the caller frees. Where an item has no such
            // attribute, as with a section, the pointer stays null, which g_free accepts.
            g_menu_model_get_item_attribute(model, index, G_MENU_ATTRIBUTE_LABEL, "s", &label);
            g_menu_model_get_item_attribute(model, index, G_MENU_ATTRIBUTE_ACTION, "s", &target);
            std::optional<std::string> found;
            // The label is copied into a string here, before both C strings are freed. An item
            // with the right action but no label does not count as found.
            if (target && ("app." + action) == target && label) found = label;
            g_free(label);
            g_free(target);
            if (found) return found;
            for (const auto* link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
                // The link comes with a reference of its own, so it is released before the result
                // is looked at and both ways out of the loop leave nothing held. The search goes
                // depth first, and the first match in menu order wins.
                GMenuModel* inner = g_menu_model_get_item_link(model, index, link);
                if (!inner) continue;
                found = labelOf(inner, action);
                g_object_unref(inner);
                if (found) return found;
            }
        }
        return std::nullopt;
    }

    Json lastCommand() {
        return value("return JSON.parse(document.getElementById('last-command').textContent);");
    }
};

TEST_F(MenuCommands, ACommandWithoutAWindowOpensOneAndWaitsForItsPage) {
    startPlaces();
    activate("file.new-note");
    ASSERT_EQ(host->windows->mains().size(), 1u);
    view = host->windows->mains().front()->view();
    EXPECT_FALSE(view->loaded());
    // This second command is sent while the page is still loading. A count of 2 below shows that
    // both commands waited, and go.today being the last one shows that they kept their order.
    activate("go.today");
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '2'"));
    EXPECT_EQ(lastCommand(), (Json{{"type", "menu"}, {"id", "go.today"}}));

    // Now the page is loaded and the command reaches it in the window that is already there: the
    // number of main windows stays at 1.
    activate("help.shortcuts");
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '3'"));
    EXPECT_EQ(lastCommand(), (Json{{"type", "menu"}, {"id", "help.shortcuts"}}));
    EXPECT_EQ(host->windows->mains().size(), 1u);
}

TEST_F(MenuCommands, ThePagesReportDisablesItsItems) {
    startPlaces();
    activate("file.new-note");
    view = host->windows->mains().front()->view();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    ASSERT_TRUE(spinUntil([&] { return host->windows->mains().front()->window()->isKey(); }));
    value("await quorinHost.desktop('setMenuState', { disabled: ['file.import'] }); return true;");
    EXPECT_TRUE(enabled("file.export"));
    EXPECT_FALSE(enabled("file.import"));
    // A report replaces the one before it. This one no longer names file.import, so that item
    // comes back while file.export goes off.
    value("await quorinHost.desktop('setMenuState', { disabled: ['file.export'], checked: ['view.cards'] }); "
          "return true;");
    EXPECT_TRUE(enabled("file.import"));
    EXPECT_FALSE(enabled("file.export"));
    // Neither report so far has said anything about the sidebar or the lock, so these are the
    // labels for a state left out: the sidebar counts as showing and the note as unlocked.
    EXPECT_EQ(labelOf(host->menuActions->model(), "view.sidebar"), "Hide Sidebar");
    EXPECT_EQ(labelOf(host->menuActions->model(), "note.lock"), "Lock");
    const auto report = "{ sidebar: false, locked: true, checked: ['view.cards'] }";
    value(std::string("await quorinHost.desktop('setMenuState', ") + report + "); return true;");
    EXPECT_EQ(labelOf(host->menuActions->model(), "view.sidebar"), "Show Sidebar");
    EXPECT_EQ(labelOf(host->menuActions->model(), "note.lock"), "Unlock");
    // No item in the whole model carries this action, while edit.copy next to it shows that the
    // search does reach the Edit items.
    EXPECT_EQ(labelOf(host->menuActions->model(), "edit.speech.start"), std::nullopt);
    EXPECT_EQ(labelOf(host->menuActions->model(), "edit.copy"), "Copy");
    // The state comes with a reference to release, and is null for an action without a state, so
    // the assertion must stand before the boolean is read.
    GVariant* state = g_action_get_state(action("view.cards"));
    ASSERT_TRUE(state);
    EXPECT_TRUE(g_variant_get_boolean(state));
    g_variant_unref(state);
}

TEST_F(MenuCommands, APageOpensAPathInTheMainWindowOfItsPlace) {
    startPlaces();
    activate("file.new-note");
    view = host->windows->mains().front()->view();
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '1'"));
    EXPECT_EQ(value("return await quorinHost.desktop('openInMain', { path: '/tasks' });"), Json::object());
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '2'"));
    EXPECT_EQ(lastCommand(), (Json{{"type", "navigate"}, {"path", "/tasks"}}));
    // A path that begins with two slashes would be resolved by a URL parser as another host. The
    // call answers with the same empty object as a good path, so the refusal shows only in the
    // count, which stays at 2, and in the number of windows.
    EXPECT_EQ(value("return await quorinHost.desktop('openInMain', { path: '//elsewhere.example/' });"),
              Json::object());
    EXPECT_EQ(host->windows->mains().size(), 1u);
    EXPECT_EQ(value("return document.getElementById('last-command').dataset.count;"), "2");
}

TEST_F(MenuCommands, APageThatDoesNotFindItselfGetsTheWebViewsFind) {
    startPlaces();
    activate("file.new-note");
    view = host->windows->mains().front()->view();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    ASSERT_TRUE(spinUntil([&] { return host->windows->mains().front()->window()->isKey(); }));
    // Selects the text of the page's heading, which the find-selection command is then expected to
    // search for.
    value(R"(const range = document.createRange();
             range.selectNodeContents(document.querySelector("h1"));
             getSelection().removeAllRanges();
             getSelection().addRange(range);
             return true;)");
    // With find set to false the page says it has no find of its own, so the find commands go to
    // the web view's find controller.
    value("await quorinHost.desktop('setMenuState', { find: false }); return true;");
    auto* find = webkit_web_view_get_find_controller(platformView().webKitView());
    activate("edit.find-selection");
    // The controller has no search text until a first search starts, so a text that is not null
    // means the command has arrived there.
    ASSERT_TRUE(spinUntil([&] { return webkit_find_controller_get_search_text(find) != nullptr; }));
    EXPECT_STREQ(webkit_find_controller_get_search_text(find), "Quorin");
    EXPECT_EQ(value("return document.getElementById('last-command').dataset.count;"), "1")
        << "only the new note's command reached the page";

    // The same kind of command goes to the page again once it reports a find of its own: the count
    // moves from 1 to 2.
    value("await quorinHost.desktop('setMenuState', { find: true }); return true;");
    activate("edit.find-next");
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '2'"));
    EXPECT_EQ(lastCommand(), (Json{{"type", "menu"}, {"id", "edit.find-next"}}));
}

TEST_F(MenuCommands, ZoomAppliesToThePageAndOutlivesARestart) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // At full size there is nothing to go back to, so the item is off until the zoom changes.
    EXPECT_FALSE(enabled("view.actual-size"));
    // Two steps in and one out leave the zoom one step above full size, 1.1, which the page shows
    // as 110%.
    activate("view.zoom-in");
    activate("view.zoom-in");
    activate("view.zoom-out");
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(platformView().webKitView()), 1.1);
    EXPECT_TRUE(enabled("view.actual-size"));
    ASSERT_TRUE(pageShows("document.getElementById('zoom').textContent === '110%'"));

    restart();
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // Nothing has zoomed since the restart, so this level can only come from what the first run
    // stored. Both the web view and the page's own display must have it.
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(platformView().webKitView()), 1.1);
    EXPECT_EQ(value("return document.getElementById('zoom').textContent;"), "110%");
    activate("view.actual-size");
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(platformView().webKitView()), 1.0);
    EXPECT_FALSE(enabled("view.actual-size"));
}

TEST_F(MenuCommands, KeysAreTheDesktopsAndAlternatesShareTheirItemsAction) {
    // Each row lists all the keys of one action in their order. The lists are compared whole, so
    // an extra, missing or swapped key fails the row.
    const struct {
        std::string action;
        std::vector<std::string> keys;
    } rows[] = {
        {"app.view.zoom-in", {"<Control>plus", "<Control>equal"}},
        {"app.go.next-tab", {"<Control>Tab", "<Control><Shift>bracketright"}},
        {"app.file.new-folder", {"<Control><Super>n"}},
        {"app.app.quit", {"<Control>q"}},
        {"app.edit.copy", {"<Control>c"}},
    };
    for (const auto& row : rows) {
        char** keys = gtk_application_get_accels_for_action(application, row.action.c_str());
        std::vector<std::pair<guint, GdkModifierType>> got;
        // Both sides are parsed into a key value and its modifiers, so two spellings of the same
        // accelerator compare as equal.
        for (char** key = keys; key && *key; ++key) {
            guint value = 0;
            GdkModifierType mods{};
            ASSERT_TRUE(gtk_accelerator_parse(*key, &value, &mods)) << *key;
            got.emplace_back(value, mods);
        }
        g_strfreev(keys);
        std::vector<std::pair<guint, GdkModifierType>> expected;
        for (const auto& text : row.keys) {
            guint value = 0;
            GdkModifierType mods{};
            ASSERT_TRUE(gtk_accelerator_parse(text.c_str(), &value, &mods)) << text;
            expected.emplace_back(value, mods);
        }
        EXPECT_EQ(got, expected) << row.action;
    }
    EXPECT_TRUE(action("edit.copy"));
    // The second zoom key belongs to view.zoom-in itself, as the first row shows, and no separate
    // action stands behind it.
    EXPECT_FALSE(action("view.zoom-in.alt"));
    EXPECT_FALSE(action("edit.speech.start"));
    EXPECT_FALSE(action("app.hide"));
}

TEST_F(MenuCommands, QuitTakesTheQuitPathAndPagesHearPageHide) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    value("window.__heard = []; window.addEventListener('pagehide', () => window.__heard.push('pagehide'));");
    int terminations = 0;
    // Quitting is replaced by a counter so that the test process lives on. The delegate may answer
    // at once with now, or later through the callback; either way the count goes up.
    host->quit = [&] {
        if (host->delegate->replyOnQuit([&] { ++terminations; }) == AppDelegate::TerminateReply::now)
            ++terminations;
    };
    activate("app.quit");
    ASSERT_TRUE(spinUntil([&] { return terminations > 0; }));
    // The page is still there to be asked after the quit was granted, and it has heard the event
    // exactly once.
    EXPECT_EQ(value("return window.__heard;"), (Json{"pagehide"}));
}

} // namespace
