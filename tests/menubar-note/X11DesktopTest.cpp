// The X11 desktop as the capture overlay reads it, on the test's display: client windows
// listed in the root's stacking property, their frames and states, and the screen's pixels.
// Without an X display there is nothing to read, and the tests say so.
#include "menubar-note/X11Desktop.hpp"

// Before Xlib, whose None would clash with it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>

#include <thread>

namespace quorin::menunote {
namespace {

class X11DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One connection for the program: Xvfb resets when its last client leaves, and
        // refuses connections meanwhile.
        static Display* const shared = XOpenDisplay(nullptr);
        display = shared;
        if (!display) GTEST_SKIP() << "no X display";
        root = DefaultRootWindow(display);
    }
    void TearDown() override {
        if (!display) return;
        XDeleteProperty(display, root, atom("_NET_CLIENT_LIST_STACKING"));
        for (const auto window : made)
            XDestroyWindow(display, window);
        XSync(display, False);
    }

    Atom atom(const char* name) { return XInternAtom(display, name, False); }
    ::Window window(int x, int y, int width, int height, unsigned long background = 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = background;
        const ::Window made =
            XCreateWindow(display, root, x, y, unsigned(width), unsigned(height), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        this->made.push_back(made);
        return made;
    }
    void setCardinals(::Window window, const char* name, Atom type, std::vector<long> values) {
        XChangeProperty(display, window, atom(name), type, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(values.data()), int(values.size()));
    }
    void waitMapped(::Window window) {
        XMapWindow(display, window);
        XSync(display, False);
        for (int i = 0; i < 200; ++i) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, window, &attributes);
            if (attributes.map_state == IsViewable) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    Display* display = nullptr;
    ::Window root = 0;
    std::vector<::Window> made;
};

TEST_F(X11DesktopTest, ClientWindowsComeInStackingOrderWithFramesAndStates) {
    const auto plain = window(10, 20, 300, 200);
    const auto framed = window(400, 50, 200, 100);
    const auto hidden = window(50, 300, 100, 100);
    const auto dock = window(0, 500, 600, 30);
    const auto unmapped = window(700, 10, 100, 100);
    for (const auto shown : {plain, framed, hidden, dock})
        waitMapped(shown);
    setCardinals(framed, "_NET_FRAME_EXTENTS", XA_CARDINAL, {4, 6, 30, 2});
    setCardinals(framed, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL, {0x7fffffff});
    setCardinals(hidden, "_NET_WM_STATE", XA_ATOM, {long(atom("_NET_WM_STATE_HIDDEN"))});
    setCardinals(dock, "_NET_WM_WINDOW_TYPE", XA_ATOM, {long(atom("_NET_WM_WINDOW_TYPE_DOCK"))});
    setCardinals(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW,
                 {long(plain), long(framed), long(hidden), long(dock), long(unmapped), 0x7ffffff});
    XSync(display, False);

    const auto clients = clientWindows(display);
    ASSERT_EQ(clients.size(), 5u) << "a window that does not exist is left out";
    EXPECT_EQ(clients[0].id, plain);
    EXPECT_EQ(clients[0].frame, ui::makeRect(10, 20, 300, 200));
    EXPECT_TRUE(clients[0].shown && clients[0].normal);
    EXPECT_FALSE(clients[0].opacity);
    EXPECT_EQ(clients[1].frame, ui::makeRect(396, 20, 210, 132)) << "grown by the frame";
    ASSERT_TRUE(clients[1].opacity);
    EXPECT_NEAR(*clients[1].opacity, 0.5, 0.001);
    EXPECT_FALSE(clients[2].shown) << "minimised";
    EXPECT_FALSE(clients[3].normal) << "a dock";
    EXPECT_FALSE(clients[4].shown) << "not mapped";

    const auto targets = windowTargets(clients, ui::makeRect(0, 0, 1280, 1024), 1);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].id, framed) << "front-most first";
    EXPECT_EQ(targets[1].id, plain);
}

TEST_F(X11DesktopTest, WithoutAWindowManagerNoWindowsAreListed) {
    XDeleteProperty(display, root, atom("_NET_CLIENT_LIST_STACKING"));
    EXPECT_TRUE(clientWindows(display).empty());
}

TEST_F(X11DesktopTest, TheScreensPixelsAreReadAsTheyShow) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // Red in full, green at its top bit only.
    const unsigned long orange = visual->red_mask | (visual->green_mask & ~(visual->green_mask >> 1));
    const auto painted = window(40, 60, 30, 20, orange);
    waitMapped(painted);
    XClearWindow(display, painted);
    XSync(display, False);
    const auto pixels = screenPixels(display, ui::makeRect(40, 60, 30, 20));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 30);
    EXPECT_EQ(pixels->height, 20);
    ASSERT_EQ(pixels->rgba.size(), 30u * 20 * 4);
    EXPECT_EQ(pixels->rgba[0], 255);
    EXPECT_NEAR(pixels->rgba[1], 128, 2);
    EXPECT_EQ(pixels->rgba[2], 0);
    EXPECT_EQ(pixels->rgba[3], 255);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels->rgba.end() - 4, pixels->rgba.end()),
              std::vector<std::uint8_t>(pixels->rgba.begin(), pixels->rgba.begin() + 4));
    EXPECT_FALSE(screenPixels(display, ui::makeRect(0, 0, 0, 10)));
    EXPECT_FALSE(screenPixels(display, ui::makeRect(5000, 5000, 10, 10))) << "off the screen";
    EXPECT_TRUE(pointerPosition(display));
}

TEST_F(X11DesktopTest, AWindowIsReadAloneWhereACompositingManagerKeepsIt) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const auto covered = window(300, 300, 120, 80, visual->blue_mask);
    const auto cover = window(350, 320, 200, 200, visual->red_mask);
    waitMapped(covered);
    waitMapped(cover);
    EXPECT_FALSE(windowPixels(display, std::uint32_t(covered)))
        << "no compositing manager: covered parts unknown";

    // The test takes the compositing manager's part: windows drawn off screen, the selection owned.
    XCompositeRedirectSubwindows(display, root, CompositeRedirectAutomatic);
    const auto manager = window(0, 0, 1, 1);
    const Atom selection = atom(("_NET_WM_CM_S" + std::to_string(DefaultScreen(display))).c_str());
    XSetSelectionOwner(display, selection, manager, CurrentTime);
    // Mapped again, the windows are drawn into the pixmaps the server now keeps for them.
    for (const auto shown : {covered, cover}) {
        XUnmapWindow(display, shown);
        waitMapped(shown);
    }
    const auto pixels = windowPixels(display, std::uint32_t(covered));
    XSetSelectionOwner(display, selection, 0, CurrentTime);
    XCompositeUnredirectSubwindows(display, root, CompositeRedirectAutomatic);
    XSync(display, False);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 120);
    EXPECT_EQ(pixels->height, 80);
    bool allBlue = true;
    for (std::size_t i = 0; i + 3 < pixels->rgba.size(); i += 4)
        allBlue = allBlue && pixels->rgba[i] == 0 && pixels->rgba[i + 1] == 0 && pixels->rgba[i + 2] == 255 &&
                  pixels->rgba[i + 3] == 255;
    EXPECT_TRUE(allBlue) << "the covering window does not show";
    EXPECT_FALSE(windowPixels(display, 0x7ffffff)) << "a window that does not exist";
}

} // namespace
} // namespace quorin::menunote
