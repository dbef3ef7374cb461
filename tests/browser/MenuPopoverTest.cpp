// The menus in a popover, as the program wires them: F10 opens them over the main window, a
// click on an item runs it (a page command reaches the page, a standard action runs), and F10
// again or Escape closes them without taking the application's keys away.
#include "platform/GtkAppWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/browser/WindowInput.hpp"

using namespace quorin;
using json::Json;
using quorin::testing::widgetWith;

namespace {

class MenuPopoverTest : public quorin::testing::BrowserTest {
  protected:
    MenuPopoverTest() { host->menuActions->install(); }

    // A main window on the stand-in page, key, as New Note opens it.
    void openMain() { openMainByNewNote("document.getElementById('last-command').dataset.count === '1'"); }
    GtkWindow* mainWindow() {
        return dynamic_cast<GtkAppWindow&>(*host->windows->mains().front()->window()).gtkWindow();
    }
    GtkPopover* shown() { return host->menuPopover->shownIn(mainWindow()); }
    // Presses F10 and waits while the menus slide in and take the keyboard and the mouse.
    void openMenus() {
        input.press(XK_F10);
        ASSERT_TRUE(spinUntil([&] { return shown() != nullptr; }));
        spinFor(std::chrono::milliseconds(500));
    }

    // Opens a top-level menu of the popover and clicks one of its items, by their titles.
    void clickItem(const char* menu, const char* title) {
        GtkWidget* opener = widgetWith(GTK_WIDGET(shown()), "text", menu);
        ASSERT_TRUE(opener) << menu;
        ASSERT_TRUE(input.click(opener));
        GtkWidget* item = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            item = shown() ? widgetWith(GTK_WIDGET(shown()), "text", title) : nullptr;
            return item && gtk_widget_is_drawable(item);
        })) << title;
        // The menu slides in.
        spinFor(std::chrono::milliseconds(300));
        ASSERT_TRUE(input.click(item));
    }

    Json lastCommand() {
        return value("return JSON.parse(document.getElementById('last-command').textContent);");
    }

    quorin::testing::WindowInput input;
};

TEST_F(MenuPopoverTest, F10OpensTheMenusAndAClickedItemReachesThePage) {
    ASSERT_TRUE(input.available());
    openMain();
    EXPECT_FALSE(shown());
    openMenus();
    clickItem("File", "Import…");
    ASSERT_TRUE(pageShows("document.getElementById('last-command').dataset.count === '2'"));
    EXPECT_EQ(lastCommand(), (Json{{"type", "menu"}, {"id", "file.import"}}));
    EXPECT_TRUE(spinUntil([&] { return shown() == nullptr; }));
}

TEST_F(MenuPopoverTest, AnItemWithoutAKeyRunsItsStandardAction) {
    ASSERT_TRUE(input.available());
    openMain();
    openMenus();
    clickItem("Quorin", "About Quorin");
    GtkWindow* about = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint index = 0; index < g_list_model_get_n_items(toplevels) && !about; ++index) {
            auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, index));
            if (GTK_IS_ABOUT_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window))) about = window;
            g_object_unref(window);
        }
        return about != nullptr;
    }));
    EXPECT_EQ(gtk_window_get_transient_for(about), mainWindow());
    gtk_window_destroy(about);
}

TEST_F(MenuPopoverTest, F10AgainOrEscapeClosesTheMenusAndTheKeysStillWork) {
    ASSERT_TRUE(input.available());
    openMain();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    for (const KeySym closer : {XK_F10, XK_Escape}) {
        openMenus();
        input.press(closer);
        ASSERT_TRUE(spinUntil([&] { return shown() == nullptr; })) << XKeysymToString(closer);
        // The keyboard goes back to the window.
        spinFor(std::chrono::milliseconds(300));
    }
    input.press(XK_equal, {XK_Control_L});
    EXPECT_TRUE(spinUntil([&] { return webkit_web_view_get_zoom_level(platformView().webKitView()) > 1.0; }))
        << "the zoom key still reaches its item";
}

} // namespace
