// The floating note windows and the quick-add panel as the program wires them: pages open a
// note once per id in a window that keeps its frame, and the quick-add shortcut's action opens
// the panel on its page, which closes it again.
#include "platform/GtkAppWindow.hpp"
#include "platform/GtkPanelWindow.hpp"
#include "shell/ShellPlaces.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

class PanelsPage : public quorin::testing::BrowserTest {
  protected:
    void openPage() {
        startPlaces();
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }
    Json desktopCall(const std::string& method, const Json& options) {
        return value("return await quorinHost.desktop(method, options);",
                     {{"method", method}, {"options", options}});
    }
};

TEST_F(PanelsPage, AFloatingNoteOpensOncePerIdAndKeepsItsFrame) {
    openPage();
    EXPECT_EQ(
        clickAndRead("float-answer", "float-open", {{"float-id", "note1"}, {"float-title", "Groceries"}}),
        (Json{{"method", "floatNote"}, {"answer", Json::object()}}));
    EXPECT_EQ(desktopCall("floatNote", {{"id", "note1"}, {"title", "Again"}}), Json::object());
    EXPECT_EQ(desktopCall("floatNote", {{"id", "not_valid"}}), Json::object());
    EXPECT_EQ(host->floats->count(), 1u);
    const auto controller = host->floats->find("note1");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->view()->role(), ViewRole::floating);
    EXPECT_EQ(controller->view()->place, "library");
    auto* window = dynamic_cast<GtkAppWindow*>(controller->window().get());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(gtk_window_get_title(window->gtkWindow()), "Groceries");
    EXPECT_TRUE(
        spinUntil([&] { return controller->view()->view().currentUri() == "app://quorin/float/note1"; }));

    // The main page is not a floating window: it reads no on-top state.
    EXPECT_EQ(clickAndRead("float-answer", "float-top"),
              (Json{{"method", "floatOnTop"}, {"answer", {{"value", nullptr}}}}));

    window->setFrame({std::nullopt, {520, 610}});
    window->close();
    EXPECT_EQ(host->floats->count(), 0u);
    EXPECT_EQ(desktopCall("floatNote", {{"id", "note1"}}), Json::object());
    const auto again = host->floats->find("note1");
    ASSERT_TRUE(again);
    EXPECT_NE(again, controller);
    EXPECT_EQ(again->window()->frame().size, (WindowSize{520, 610}));
}

TEST_F(PanelsPage, TheFloatingPageSwitchesItsOwnOnTopState) {
    openPage();
    EXPECT_EQ(desktopCall("floatNote", {{"id", "note2"}}), Json::object());
    const auto controller = host->floats->find("note2");
    ASSERT_TRUE(controller);
    view = controller->view();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(desktopCall("floatOnTop", Json::object()), (Json{{"value", true}}));
    EXPECT_EQ(clickAndRead("float-answer", "float-top"),
              (Json{{"method", "floatOnTop"}, {"answer", {{"value", false}}}}));
    EXPECT_FALSE(controller->onTop());
    EXPECT_FALSE(host->floats->isOnTop("note2"));
}

TEST_F(PanelsPage, TheQuickAddShortcutOpensThePanelWhosePageClosesIt) {
    config.appDefaults().set(std::string(shellModeKey), "local");
    startPlaces();
    host->windows->quickAdd();
    const auto& panel = host->quickAdd->panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(host->quickAdd->view());
    EXPECT_EQ(host->quickAdd->view()->role(), ViewRole::quickAdd);
    view = host->quickAdd->view();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(view->view().currentUri(), "app://quorin/quick-add?place=library");
    EXPECT_EQ(desktopCall("sizeQuickAdd", {{"height", 20}}), Json::object());
    EXPECT_EQ(panel->frame().size, (WindowSize{640, 56}));
    EXPECT_EQ(desktopCall("closeQuickAdd", Json::object()), Json::object());
    EXPECT_TRUE(spinUntil([&] { return !panel->isVisible(); }));
    // The page is kept for the next opening.
    const auto kept = host->quickAdd->view();
    host->windows->quickAdd();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(host->quickAdd->view(), kept);
}

TEST_F(PanelsPage, TheMenuBarNotesPageAnnouncesItselfThroughTheOwnPageRelay) {
    startPlaces();
    view = host->menuBarNote->ensureView();
    EXPECT_EQ(view->role(), ViewRole::menuNote);
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(view->view().currentUri(), "app://quorin/float/menu?panel=1");
    // The stand-in page says it is ready as it loads.
    EXPECT_TRUE(spinUntil([&] { return host->menuBarNote->pageReady(); }));
    // The page's own world has no handler of that name to post to.
    EXPECT_EQ(value("return Boolean(window.webkit.messageHandlers.quorinMenuNoteReady);"), false);
    value("window.__quorinMenuNoteReady = 'yes'; return true;");
    EXPECT_TRUE(spinUntil([&] { return !host->menuBarNote->pageReady(); }));
    value("window.__quorinMenuNoteReady = true; return true;");
    EXPECT_TRUE(spinUntil([&] { return host->menuBarNote->pageReady(); }));
}

TEST_F(PanelsPage, TheMenuBarNoteToggleShowsTheMainWindowUntilAModeIsChosen) {
    startPlaces();
    host->toggleMenuBarNote();
    EXPECT_EQ(host->windows->mains().size(), 1u);
    EXPECT_FALSE(host->menuBarNote->started());

    config.appDefaults().set(std::string(shellModeKey), "local");
    host->toggleMenuBarNote();
    ASSERT_TRUE(host->menuBarNote->view());
    EXPECT_TRUE(host->menuBarNote->note().isShown());
    EXPECT_FALSE(host->menuBarNote->dropPending());
    // A toggle brings back a panel without the focus; once it has the focus, a toggle hides it.
    ASSERT_TRUE(spinUntil([] {
        GtkWindow* panel = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* each = windows; each; each = each->next)
            if (std::string_view(gtk_window_get_title(GTK_WINDOW(each->data)) ?: "") == "Quorin note")
                panel = GTK_WINDOW(each->data);
        g_list_free(windows);
        return panel && gtk_window_is_active(panel);
    }));
    host->toggleMenuBarNote();
    EXPECT_FALSE(host->menuBarNote->note().isShown());
    // The spaces the opening asked for are still awaited, so the page stays.
    EXPECT_EQ(host->menuBarNote->running(), 1);
    EXPECT_FALSE(host->menuBarNote->dropPending());
}

} // namespace
