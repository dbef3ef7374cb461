// The menu-bar note's GTK windows under Xvfb, driven by the panel controller and read back from
// the screen: the panel shows at its place with the content grown on the spring, hides, tints
// when pinned, takes a size preset, keeps its minimum size and moves into a window of its own.
#include "app/GtkNoteWindows.hpp"
#include "menubar-note/PanelController.hpp"
#include "platform/GLibRunLoop.hpp"
#include "tests/support/TempFolder.hpp"
#include "ui/HostWidget.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Xlib's macros come last, after everything that could use their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>

namespace quorin::testing {
namespace {

using namespace menunote;
using namespace std::chrono_literals;

// A colour with channels from 0 to 255. Minus one in all three means that the screen could not be
// read, which equals no real colour.
struct Pixel {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Pixel&) const = default;
};

// The colour the screen shows at a point of the root window (y downwards).
Pixel screenPixel(int x, int y) {
    auto* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    // Waits until the X server has worked through everything sent on this connection, so the
    // picture is not taken before earlier drawing requests are carried out.
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const auto value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Red sits in the top byte of the three: the block's colour reads as 0xc81e28, which splits
    // into 200, 30 and 40.
    return {int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff)};
}

// Runs the real panel controller on real GTK windows, with settings in a temporary folder. The
// tests act through the controller and check the result in three places: the windows' own values,
// the pixels on the X screen and the stored settings.
class NoteWindowsTest : public ::testing::Test {
  protected:
    // The same colour as the block that the constructor puts into the note; the two must change
    // together.
    static constexpr Pixel mark{200, 30, 40};

    NoteWindowsTest() {
        gtk_init();
        // A small block in the note; the glass shows beside it.
        auto* content = ui::makeHostWidget(
            [] {
                return ui::ColorView({200, 30, 40, 1}).frame(120, 80);
            },
            std::make_shared<ui::MainLoopClock>());
        // The windows come first because the controller is built on a reference to them. The model
        // learns of its panel last, when there is one.
        windows = std::make_unique<GtkNoteWindows>(nullptr, content, settings.panelSize.current());
        controller = std::make_shared<PanelController>(PanelController::Parts{model, *windows, loop});
        model.setPanel(controller);
    }
    ~NoteWindowsTest() override {
        // The controller holds a reference to the windows, so it is let go before they are. The
        // main loop then turns so that GTK can finish with them.
        controller.reset();
        windows.reset();
        spinFor(50ms);
    }

    // The main loop is turned without blocking, so the time limit is noticed even when no event
    // arrives. False means that the limit passed first.
    bool spinUntil(const std::function<bool()>& done, std::chrono::seconds bound = 10s) {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            g_main_context_iteration(nullptr, FALSE);
        }
        return true;
    }
    void spinFor(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        // This wait runs under the 10 second bound of spinUntil, so a longer time would end there.
        spinUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
    // Where a window's content is on the root window, y downwards, without its header bar and
    // shadow.
    static GdkRectangle onScreen(GtkWindow* window) {
        auto* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
        auto* content = gtk_window_get_child(window);
        graphene_point_t corner{0, 0};
        const graphene_point_t origin{0, 0};
        // The way to the screen has three steps: the content's corner within the window, the
        // shadow's offset between the window and its surface, and the surface's place on the root
        // window. Leaving out the shadow would move every sampled point by its width.
        EXPECT_TRUE(gtk_widget_compute_point(content, GTK_WIDGET(window), &origin, &corner));
        double shadowX = 0;
        double shadowY = 0;
        gtk_native_get_surface_transform(GTK_NATIVE(window), &shadowX, &shadowY);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display),
                              int(corner.x + shadowX), int(corner.y + shadowY), &x, &y, &child);
        return {x, y, gtk_widget_get_width(content), gtk_widget_get_height(content)};
    }
    // The middle of the block, which the host puts at the top left.
    Pixel blockOf(const GdkRectangle& area) const { return screenPixel(area.x + 60, area.y + 40); }
    // A point of the glass, beside the block.
    Pixel glassOf(const GdkRectangle& area) const {
        // The block covers 120 by 80 at the top left. In the smallest panel, 400 by 260, the
        // middle is at 200, 130 and so clear of it.
        return screenPixel(area.x + area.width / 2, area.y + area.height / 2);
    }
    // Full opacity and scale say that the animation has ended; the short wait after it gives the
    // last frame time to reach the screen, where the pixels are read.
    void showAndSettle() {
        controller->show();
        ASSERT_TRUE(spinUntil([&] {
            return gtk_widget_get_mapped(GTK_WIDGET(windows->panelWindow())) && windows->alpha() == 1 &&
                   windows->contentScale() == 1;
        }));
        spinFor(150ms);
    }

    // The order of these members matters: each one is built from those above it, the settings from
    // the store and the model from the settings and the loop, and they are destroyed the other way
    // round.
    TempFolder folder;
    GLibRunLoop loop;
    Defaults store{folder.path / "settings.json"};
    MenuBarNoteSettings settings{store};
    MenuBarNoteModel model{{settings, loop}};
    std::unique_ptr<GtkNoteWindows> windows;
    std::shared_ptr<PanelController> controller;
};

TEST_F(NoteWindowsTest, ThePanelShowsAtTheTopOfTheScreenWithItsContentGrownOnTheSpringAndHides) {
    controller->show();
    // It opens small and transparent and grows to full size.
    EXPECT_LT(windows->contentScale(), 1);
    // Read before the main loop has turned, so no frame of the animation has run yet.
    EXPECT_EQ(windows->alpha(), 0);
    bool grew = false;
    ASSERT_TRUE(spinUntil([&] {
        // Remembers whether a size on the way was ever seen. Without it, a panel that jumped
        // straight to full size would pass as well.
        grew = grew || (windows->contentScale() > 0.96 && windows->contentScale() < 1);
        return windows->contentScale() == 1 && windows->alpha() == 1;
    }));
    EXPECT_TRUE(grew);
    spinFor(150ms);
    const auto area = onScreen(windows->panelWindow());
    // Centred at the top of the 1280-point screen, 8 points inside it.
    EXPECT_EQ(area.width, 400);
    EXPECT_EQ(area.height, 260);
    // Centred across: (1280 - 400) / 2 = 440.
    EXPECT_EQ(area.x, 440);
    EXPECT_EQ(area.y, 10);
    EXPECT_EQ(blockOf(area), mark);
    EXPECT_NE(glassOf(area), mark);

    controller->hide();
    ASSERT_TRUE(spinUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(windows->panelWindow())); }));
    spinFor(100ms);
    // The place is the one measured while the panel was showing, so this tells that the screen
    // itself no longer has the block there.
    EXPECT_NE(blockOf(area), mark);
    EXPECT_FALSE(controller->isShown());
}

TEST_F(NoteWindowsTest, PinningTintsTheGlassAndKeepsThePanelWhereItIs) {
    showAndSettle();
    // Measured once and used for every pixel below, so a panel that moved on pinning would fail
    // the check on the block.
    const auto area = onScreen(windows->panelWindow());
    const auto plain = glassOf(area);
    controller->togglePin();
    spinFor(150ms);
    EXPECT_NE(glassOf(area), plain);
    EXPECT_EQ(blockOf(area), mark);
    // The stored origin is the panel's bottom left corner, counted upwards from the bottom of the
    // 1024 high screen: 1024 - 10 - 260 = 754.
    EXPECT_EQ(settings.pinnedOrigin.current(), (PanelPoint{440, 1024 - 10 - 260}));
    controller->togglePin();
    spinFor(150ms);
    EXPECT_EQ(glassOf(area), plain);
}

TEST_F(NoteWindowsTest, ASizePresetResizesThePanelUnderItsTopEdge) {
    showAndSettle();
    controller->applySize(PanelSize::large);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_width(GTK_WIDGET(windows->panelWindow())) == 540; }));
    spinFor(150ms);
    const auto area = onScreen(windows->panelWindow());
    EXPECT_EQ(area.height, 440);
    EXPECT_EQ(area.y, 10);
    // The panel goes from 400 to 540 wide, and half of the 140 is added on each side: the left
    // edge moves from 440 to 370. The top stays at 10, so the extra height goes downwards.
    EXPECT_EQ(area.x, 440 - 70);
    EXPECT_EQ(blockOf(area), mark);
    EXPECT_EQ(settings.panelSize.current(), (PanelExtent{540, 440}));
}

TEST_F(NoteWindowsTest, ThePanelNeverGetsSmallerThanItsMinimum) {
    // Half the minimum width and less than half its height, to show that a stored size is not
    // taken as it is.
    settings.panelSize.set(PanelExtent{200, 100});
    showAndSettle();
    const auto area = onScreen(windows->panelWindow());
    EXPECT_GE(area.width, 400);
    EXPECT_GE(area.height, 260);
}

TEST_F(NoteWindowsTest, TheNoteMovesIntoAWindowWithAHeaderBarAndBack) {
    showAndSettle();
    controller->openAsWindow();
    // The window exists as soon as the call returns, but it is mapped only after the main loop has
    // turned, so that is waited for separately.
    ASSERT_TRUE(windows->detachedWindow());
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(windows->detachedWindow())); }));
    spinFor(200ms);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(windows->panelWindow())));
    EXPECT_TRUE(GTK_IS_HEADER_BAR(gtk_window_get_titlebar(windows->detachedWindow())));
    // There is one glass box and it changes windows, so the window above it tells where the note
    // is now.
    EXPECT_EQ(gtk_widget_get_ancestor(windows->glassBox(), GTK_TYPE_WINDOW),
              GTK_WIDGET(windows->detachedWindow()));
    EXPECT_EQ(blockOf(onScreen(windows->detachedWindow())), mark);
    // Its close button only hides it.
    gtk_window_close(windows->detachedWindow());
    spinFor(50ms);
    EXPECT_FALSE(controller->isShown());
    // Closing has hidden the window without destroying it; it goes away only when the note returns
    // to the menu bar.
    ASSERT_TRUE(windows->detachedWindow());

    controller->backToMenuBar();
    EXPECT_FALSE(windows->detachedWindow());
    EXPECT_EQ(gtk_widget_get_ancestor(windows->glassBox(), GTK_TYPE_WINDOW),
              GTK_WIDGET(windows->panelWindow()));
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(windows->panelWindow())); }));
    EXPECT_FALSE(settings.isDetached.current());
}

TEST(NoteWindowsEdges, EachHandleHandsItsEdgeToTheWindowManager) {
    struct Case {
        unsigned edges;
        GdkSurfaceEdge edge;
    };
    // Edges are bits, and a corner is two of them together: top and left give north west. All four
    // sides and all four corners are covered.
    for (const auto& each : {Case{leftEdge, GDK_SURFACE_EDGE_WEST}, Case{rightEdge, GDK_SURFACE_EDGE_EAST},
                             Case{topEdge, GDK_SURFACE_EDGE_NORTH}, Case{bottomEdge, GDK_SURFACE_EDGE_SOUTH},
                             Case{topEdge | leftEdge, GDK_SURFACE_EDGE_NORTH_WEST},
                             Case{topEdge | rightEdge, GDK_SURFACE_EDGE_NORTH_EAST},
                             Case{bottomEdge | leftEdge, GDK_SURFACE_EDGE_SOUTH_WEST},
                             Case{bottomEdge | rightEdge, GDK_SURFACE_EDGE_SOUTH_EAST}}) {
        SCOPED_TRACE(each.edges);
        EXPECT_EQ(surfaceEdgeOf(each.edges), each.edge);
    }
}

} // namespace
} // namespace quorin::testing
