// The menu-bar note in the running program: its global shortcut opens the panel on the test
// display, the words typed there and a screenshot of the whole screen are saved with Ctrl+Return
// into the folder picked in its destination picker, through the hidden page of the place, and
// the note is found in the library.
#include "tests/process/ProgramFixture.hpp"

#include <gtest/gtest.h>

#include <string_view>

// Xlib's macros come last, after everything that could use their names.
#include "tests/support/TestKeyboard.hpp"

#include <X11/Xutil.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The keyboard and the pointer of the test display, as a person would use them.
class Keyboard : public TestKeyboard {
  public:
    // Clicks a point of the window with that title.
    bool click(std::string_view title, int x, int y) {
        const auto window = windowTitled(DefaultRootWindow(display), title);
        int rootX = 0;
        int rootY = 0;
        ::Window child = 0;
        if (!window ||
            !XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child))
            return false;
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        return true;
    }

    // A top-level window with that title is on screen.
    bool showsWindow(std::string_view title) const {
        return windowTitled(DefaultRootWindow(display), title) != 0;
    }

  private:
    ::Window windowTitled(::Window window, std::string_view title) const {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            XTextProperty name{};
            if (XGetWMName(display, window, &name) && name.value) {
                const bool same = std::string_view(reinterpret_cast<const char*>(name.value)) == title;
                XFree(name.value);
                if (same) return window;
            }
        }
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        ::Window found = 0;
        for (unsigned index = 0; index < count && !found; ++index)
            found = windowTitled(children[index], title);
        if (children) XFree(children);
        return found;
    }
};

TEST_F(QuorinProgram, TheMenuBarNotesShortcutOpensThePanelWhoseTypedWordsAreSavedIntoTheLibrary) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.available());
    scenario(Json::array(
        {{{"do", "setup"}}, {{"do", "useLibrary"}}, {{"do", "report"}, {"report", "status/up.json"}}}));
    auto program = start();
    ASSERT_EQ(report(*program, "status/up.json"), (Json{{"done", true}}));

    // The default shortcut, Alt+Space; pressed again until the program has taken it.
    ASSERT_TRUE(waitFor(
        [&] {
            keyboard.press(XK_space, {XK_Alt_L});
            return waitFor([&] { return keyboard.showsWindow("Quorin note"); }, 1s);
        },
        pageBound))
        << program->errors();
    // The text box takes the focus as the panel opens.
    std::this_thread::sleep_for(500ms);
    keyboard.type("milk and eggs");
    // The destination button in the footer opens the picker, whose search finds the folder;
    // Return picks it.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(keyboard.click("Quorin note", 160, 234));
    std::this_thread::sleep_for(700ms);
    keyboard.type("ideas");
    std::this_thread::sleep_for(300ms);
    keyboard.press(XK_Return);
    std::this_thread::sleep_for(500ms);
    // A screenshot: the panel steps aside, the frozen screen comes up, Return keeps all of it.
    keyboard.press(XK_5, {XK_Control_L, XK_Shift_L});
    ASSERT_TRUE(waitFor([&] { return !keyboard.showsWindow("Quorin note"); }, 5s)) << program->errors();
    std::this_thread::sleep_for(1500ms);
    keyboard.press(XK_Return);
    ASSERT_TRUE(waitFor([&] { return keyboard.showsWindow("Quorin note"); }, 10s)) << program->errors();
    std::this_thread::sleep_for(1000ms);
    keyboard.press(XK_Return, {XK_Control_L});

    std::optional<std::string> saved;
    ASSERT_TRUE(waitFor(
        [&] {
            saved = readLibraryNote(data, "notes/menu1.qnote");
            return saved.has_value();
        },
        pageBound))
        << program->errors();
    const auto note = json::parse(*saved);
    EXPECT_EQ(note.value("text", ""), "milk and eggs");
    EXPECT_EQ(note.value("space", ""), "personal");
    EXPECT_EQ(note.value("folderId", ""), "ideas");
    EXPECT_EQ(note.value("images", -1), 1);

    program->signal(SIGTERM);
    expectCleanExit(*program);
}

} // namespace
