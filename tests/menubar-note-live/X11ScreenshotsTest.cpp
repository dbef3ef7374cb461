// The screenshot service the program makes on X11, on the test's display: the overlay window
// comes up over the frozen screen with the window manager's windows, and the pick it is given
// becomes the picture. Without an X display there is nothing to capture, and the test says so.
#include "menubar-note/DesktopScreenshots.hpp"
#include "platform/GLibRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/MainContextWait.hpp"
#include "ui/HostWidget.hpp"

// Before Xlib, whose None would clash with it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/x11/gdkx.h>

// Xlib's event name, not the view layer's key.
#undef KeyPress

namespace quorin::menunote {
namespace {

using quorin::testing::iterateUntil;
using Kind = ScreenshotOutcome::Kind;

// Takes real screenshots of an X display on which the fixture has put one blue window at a known
// place, and checks the pixels that come back. SetUp maps that window, names it in the root
// window's stacking list and only then makes the service. Each test spawns a capture, waits for
// the overlay among GTK's toplevels, feeds a key or a click to its view host, and waits for the
// outcome. The main context has to be iterated throughout, because the capture and the overlay
// make progress on it.
class X11ScreenshotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gtk_init_check()) GTEST_SKIP() << "no display";
        GdkDisplay* gdk = gdk_display_get_default();
        // Both skips come before display is set, which is how TearDown knows that there is nothing
        // to undo.
        if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "not X11";
        display = gdk_x11_display_get_xdisplay(gdk);
        root = DefaultRootWindow(display);
        const Visual* visual = DefaultVisual(display, DefaultScreen(display));
        XSetWindowAttributes attributes{};
        // Override-redirect keeps a window manager from moving or framing the window, so the
        // coordinates in the tests hold.
        attributes.override_redirect = True;
        // On a true-colour visual, a pixel with just the blue mask's bits set is full blue: 0, 0,
        // 255.
        attributes.background_pixel = visual->blue_mask;
        painted = XCreateWindow(display, root, 100, 80, 200, 120, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(display, painted);
        // Xlib takes format 32 property data as an array of long, even where a long has 64 bits.
        long listed[] = {long(painted)};
        XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW,
                        32, PropModeReplace, reinterpret_cast<unsigned char*>(listed), 1);
        XSync(display, False);
        // Mapping is asynchronous, and clearing a window paints nothing until it is viewable.
        ASSERT_TRUE(iterateUntil([&] {
            XWindowAttributes state{};
            XGetWindowAttributes(display, painted, &state);
            return state.map_state == IsViewable;
        }));
        XClearWindow(display, painted);
        XSync(display, False);
        service = makeScreenshotService(loop, work, {});
    }
    void TearDown() override {
        if (!display) return;
        // The service goes first, while the window, the property and the loop it was made with are
        // still there.
        service.reset();
        XDeleteProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False));
        XDestroyWindow(display, painted);
        XSync(display, False);
        quorin::testing::iterateReady();
    }

    // The overlay's window among the toplevels, once it is up.
    GtkWindow* overlayWindow() {
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
            auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
            // The list model hands out a new reference for each item. It is dropped at once, as
            // GTK keeps its own on a toplevel, so callers get a borrowed pointer.
            g_object_unref(window);
            if (g_strcmp0(gtk_window_get_title(window), "Screenshot") == 0 &&
                gtk_widget_get_visible(GTK_WIDGET(window)))
                return window;
        }
        return nullptr;
    }
    ui::ViewHost* overlayHost() {
        GtkWindow* window = overlayWindow();
        return window ? ui::hostOf(gtk_window_get_child(window)) : nullptr;
    }

    _XDisplay* display = nullptr;
    ::Window root = 0;
    ::Window painted = 0;
    GLibRunLoop loop;
    WorkQueue work{"x11-screenshots-test", 1};
    std::unique_ptr<ScreenshotService> service;
};

bool allBlue(const Pixels& image) {
    // Four bytes to a pixel, with alpha left unchecked. An empty picture fails rather than passing
    // for want of pixels.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i] != 0 || image.rgba[i + 1] != 0 || image.rgba[i + 2] != 255) return false;
    return !image.rgba.empty();
}

TEST_F(X11ScreenshotsTest, ReturnOverTheOverlayKeepsTheWholeFrozenScreen) {
    // Declared before the spawn, since the running capture writes its result here.
    quorin::testing::Outcome<ScreenshotOutcome> outcome;
    spawn(loop, quorin::testing::capture(service->capture(), outcome));
    ASSERT_TRUE(iterateUntil([&] { return overlayHost() != nullptr; }));
    overlayHost()->keyPressed(ui::KeyPress{GDK_KEY_Return, {}, {}, false});
    ASSERT_TRUE(iterateUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.value);
    ASSERT_EQ(outcome.value->kind, Kind::image);
    const auto& image = outcome.value->image;
    const int width = DisplayWidth(display, DefaultScreen(display));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, DisplayHeight(display, DefaultScreen(display)));
    // Byte offset of the pixel at x 200, y 150, inside the blue window, which spans x 100 to 299
    // and y 80 to 199. On a screen 1000 wide it is (150 * 1000 + 200) * 4 = 600800.
    const auto at = (std::size_t(150) * std::size_t(width) + 200) * 4;
    EXPECT_EQ(image.rgba[at + 2], 255) << "the blue window where it shows";
    EXPECT_EQ(image.rgba[at], 0);
    EXPECT_TRUE(iterateUntil([&] { return overlayWindow() == nullptr; })) << "the overlay goes";
}

TEST_F(X11ScreenshotsTest, AClickOnAListedWindowTakesItsFrame) {
    quorin::testing::Outcome<ScreenshotOutcome> outcome;
    spawn(loop, quorin::testing::capture(service->capture(), outcome));
    ASSERT_TRUE(iterateUntil([&] { return overlayHost() != nullptr; }));
    auto* host = overlayHost();
    // Pressed and released at one point inside the listed window, so this is a click and not a
    // drag. The picture must then have the window's 200 by 120, not the screen's size.
    host->pointerMoved({150, 120});
    host->pointerPressed({150, 120});
    host->pointerReleased({150, 120});
    ASSERT_TRUE(iterateUntil([&] { return outcome.done; }));
    ASSERT_EQ(outcome.value->kind, Kind::image);
    EXPECT_EQ(outcome.value->image.width, 200);
    EXPECT_EQ(outcome.value->image.height, 120);
    EXPECT_TRUE(allBlue(outcome.value->image));
}

} // namespace
} // namespace quorin::menunote
