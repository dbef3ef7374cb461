// Main windows as the program wires them: remembered in the data folder when the program
// quits and reopened by the next one, with the window state the page hears and the close call.
#include "platform/GtkAppWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"

#include <fstream>
#include <set>

using namespace quorin;
using namespace std::chrono_literals;
using json::Json;

namespace {

// Counts main window loads and can replace the running host with a new one on the same data. The
// load hook lives in the host's own window list, so it has to be registered again for every new
// host.
class WindowRestoreBrowserTest : public quorin::testing::BrowserTest {
  protected:
    WindowRestoreBrowserTest() { watchLoads(); }

    void watchLoads() {
        host->windows->mainLoaded.push_back([this](const std::shared_ptr<QuorinWebView>&) { ++mainLoads; });
    }

    // The program quits and starts again on the same data folder.
    void restart() {
        // The order matters: quitting comes first, while the windows still exist to be remembered,
        // then the fixture's view and the host are released, and the loop spins before a new host
        // starts. The load count is cleared only after the old host is gone, so a test can wait
        // for exactly the number of windows it expects back.
        host->willQuit();
        view.reset();
        host.reset();
        spinFor(50ms);
        startHost();
        mainLoads = 0;
        watchLoads();
    }

    Json desktopCall(const std::shared_ptr<QuorinWebView>& caller, const std::string& method) {
        // Scripts run in the fixture's current view, so this switches it to the caller and leaves
        // it there; later calls to value() go to the same page.
        view = caller;
        return value("return await quorinHost.desktop(method, {});", {{"method", method}});
    }

    // Ordering looks at the path alone while equality also compares the frame. A set can therefore
    // hold only one window per path, which is why the tests give their windows different paths,
    // but comparing two sets still notices a wrong size or position.
    struct Shown {
        std::string path;
        WindowFrame frame;
        bool operator<(const Shown& other) const { return path < other.path; }
        bool operator==(const Shown&) const = default;
    };
    // A set, so windows may come back in any order.
    std::set<Shown> shown() const {
        std::set<Shown> found;
        for (const auto& controller : host->windows->mains())
            found.insert({WindowRestore::restorablePath(controller->view()->view().currentUri()),
                          controller->window()->frame()});
        return found;
    }

    int mainLoads = 0;
};

TEST_F(WindowRestoreBrowserTest, TwoMainWindowsComeBackAfterARestart) {
    auto first = host->windows->openMain("/?window=1");
    auto second = host->windows->openMain("/?window=2");
    first->window()->setFrame({WindowPoint{40, 30}, {900, 640}});
    second->window()->setFrame({WindowPoint{300, 200}, {1000, 700}});
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 2; }));
    const bool placeable = first->window()->canPlace();
    EXPECT_TRUE(placeable) << "Xvfb is an X11 display";
    // The window system applies a move on its own time, so the origins are awaited before the
    // frames are compared and later saved.
    ASSERT_TRUE(spinUntil([&] {
        return first->window()->frame().origin == WindowPoint{40, 30} &&
               second->window()->frame().origin == WindowPoint{300, 200};
    }));
    const std::set<Shown> before{{"/?window=1", {WindowPoint{40, 30}, {900, 640}}},
                                 {"/?window=2", {WindowPoint{300, 200}, {1000, 700}}}};
    EXPECT_EQ(shown(), before);
    // Lets go of the old controllers so that the test itself does not keep them alive across the
    // restart.
    first.reset();
    second.reset();

    restart();
    ASSERT_EQ(WindowRestore::load(host->windowRestore->file()).size(), 2u);
    // One call brings back both saved windows; the load count started again at 0 in restart(), so
    // 2 means both new pages have loaded.
    host->windows->openFirst();
    ASSERT_EQ(host->windows->mains().size(), 2u);
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 2; }));
    ASSERT_TRUE(spinUntil([&] { return shown() == before; })) << "sizes and, on X11, positions";
    for (const auto& controller : host->windows->mains())
        EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(WindowRestoreBrowserTest, ThePageHearsTheWindowStateAndCanCloseItsWindow) {
    host->windows->openFirst();
    const auto other = host->windows->openMain("/?window=2");
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 2; }));
    const auto first = host->windows->mains().front();
    view = first->view();
    ASSERT_TRUE(pageShows("document.getElementById('chrome').dataset.state"));
    // The page keeps the state it received as JSON text in a data attribute, which is parsed here
    // to compare it by value with the reply to chromeHello.
    const Json attributes = value("return JSON.parse(document.getElementById('chrome').dataset.state);");
    EXPECT_EQ(attributes["fullscreen"], false);
    EXPECT_EQ(attributes["keyboard"], false);
    EXPECT_EQ(attributes["vibrancy"], "");
    EXPECT_EQ(attributes["panel"], "");
    EXPECT_TRUE(attributes["active"].is_boolean());
    EXPECT_EQ(desktopCall(first->view(), "chromeHello"), attributes);
    ASSERT_TRUE(pageShows("Number(document.getElementById('chrome').dataset.pushes) > 0"))
        << "pushed when the page finished loading";

    EXPECT_EQ(desktopCall(other->view(), "closeWindow"), Json::object());
    // Another main window remains, so this one is really closed and leaves the list. The next
    // close hits the last one, which is hidden but stays listed.
    ASSERT_TRUE(spinUntil([&] { return host->windows->mains().size() == 1; }));

    EXPECT_EQ(desktopCall(first->view(), "closeWindow"), Json::object());
    ASSERT_TRUE(spinUntil([&] { return !first->window()->isVisible(); }));
    EXPECT_EQ(host->windows->mains().size(), 1u) << "the last visible main window hides";
    // The file is read without quitting first, so closing windows must already have updated it:
    // one entry, with the width of the window that is left.
    const auto saved = WindowRestore::load(host->windowRestore->file());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].frame.width, first->window()->frame().size.width);
}

TEST_F(WindowRestoreBrowserTest, TheLastWindowClosedComesBackShown) {
    auto controller = host->windows->openMain("/?hidden=1");
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 1; }));
    // This is the only main window, so the close request hides it and its controller stays in the
    // list. It is then saved as hidden, yet openFirst() must show it, or the program would start
    // with nothing on screen.
    controller->window()->requestClose();
    ASSERT_TRUE(spinUntil([&] { return !controller->window()->isVisible(); }));
    EXPECT_EQ(host->windows->mains().size(), 1u);
    controller.reset();
    restart();
    const auto saved = WindowRestore::load(host->windowRestore->file());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].hidden);
    host->windows->openFirst();
    ASSERT_EQ(host->windows->mains().size(), 1u);
    EXPECT_TRUE(host->windows->mains()[0]->window()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 1; }));
    EXPECT_EQ(WindowRestore::restorablePath(host->windows->mains()[0]->view()->view().currentUri()),
              "/?hidden=1");
}

TEST_F(WindowRestoreBrowserTest, TheWindowTitleFollowsThePage) {
    const auto controller = host->windows->openMain("/");
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 1; }));
    view = controller->view();
    // The part after the middle dot is dropped: "Groceries · Quorin" becomes "Groceries", both in
    // the window's own title and in the one GTK holds.
    value("document.title = 'Groceries \u00b7 Quorin'; return true;");
    ASSERT_TRUE(spinUntil([&] { return controller->window()->title() == "Groceries"; }));
    auto* gtkWindow = static_cast<GtkAppWindow&>(*controller->window()).gtkWindow();
    EXPECT_STREQ(gtk_window_get_title(gtkWindow), "Groceries");
}

TEST_F(WindowRestoreBrowserTest, TheWindowButtonsGoWhereThePageSays) {
    const auto controller = host->windows->openMain("/");
    ASSERT_TRUE(spinUntil([&] { return mainLoads == 1; }));
    view = controller->view();
    auto* controls = static_cast<GtkAppWindow&>(*controller->window()).controlsWidget();
    EXPECT_EQ(gtk_widget_get_halign(controls), GTK_ALIGN_END) << "the desktop's corner until the page says";
    EXPECT_EQ(value("return await quorinHost.desktop('placeWindowButtons', {x: 12, y: 0, height: 52});"),
              Json::object());
    EXPECT_EQ(gtk_widget_get_halign(controls), GTK_ALIGN_START);
    // The start margin is the page's x plus 2: 12 gives 14 here, and 20 gives 22 below.
    EXPECT_EQ(gtk_widget_get_margin_start(controls), 14);
    // Measured after the first placement and reused for both expected top margins, so the second
    // call must leave the height as it was.
    const int height = controller->window()->controlsHeight();
    EXPECT_GT(height, 0);
    EXPECT_EQ(gtk_widget_get_margin_top(controls), TitleBar::buttonOrigin({12, 0, 52}, 1, height).y);
    EXPECT_EQ(value("return await quorinHost.desktop('placeWindowButtons', {x: 20, y: 0, height: 52});"),
              Json::object());
    EXPECT_EQ(controller->window()->controlsHeight(), height) << "placing the buttons does not grow them";
    EXPECT_EQ(gtk_widget_get_margin_start(controls), 22);
    EXPECT_EQ(gtk_widget_get_margin_top(controls), TitleBar::buttonOrigin({20, 0, 52}, 1, height).y);
}

} // namespace
