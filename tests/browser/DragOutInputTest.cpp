// A real drag of a note out of the stand-in page under the X server: the pointer is pressed on
// the note, moved with the button held and let go where nothing takes the drop. The host's drag
// takes the release from the page, so the page gets the mouseup from the host instead.
#include "platform/testing/ScriptedWindow.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/browser/WindowInput.hpp"

using namespace quorin;
using json::Json;

namespace {

// Sends pointer events to the X server through the test extension, so GTK and WebKit get them as
// they would from a real mouse.
class DragOutInput : public quorin::testing::BrowserTest {
  protected:
    // Where a point of the page is on the screen.
    std::optional<std::pair<int, int>> onScreen(double x, double y) {
        // The point goes through four coordinate spaces: the view, its native widget, the X window
        // and the root window.
        auto* widget = platformView().widget();
        GtkNative* native = gtk_widget_get_native(widget);
        GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
        // Only an X11 surface has a window id to translate from, so other backends give no
        // position.
        if (!surface || !GDK_IS_X11_SURFACE(surface)) return std::nullopt;
        const graphene_point_t inside{float(x), float(y)};
        graphene_point_t inNative;
        if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &inside, &inNative)) return std::nullopt;
        double shadowX = 0;
        double shadowY = 0;
        // The surface can include a shadow around the window's contents, so its origin isn't the
        // widget's. With a shadow 12 wide, x 40 in the native widget is x 52 in the surface;
        // without this the press would land beside the note.
        gtk_native_get_surface_transform(native, &shadowX, &shadowY);
        int rootX = 0;
        int rootY = 0;
        ::Window child = 0;
        if (!XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display),
                                   int(inNative.x + shadowX), int(inNative.y + shadowY), &rootX, &rootY,
                                   &child))
            return std::nullopt;
        return std::pair{rootX, rootY};
    }

    // The sync delivers the event to the server, and the spin then lets GTK and the page handle it
    // before the next one. A screen of -1 means the one the pointer is on.
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        spinFor(std::chrono::milliseconds(60));
    }
    void button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XSync(display, False);
        spinFor(std::chrono::milliseconds(100));
    }

    // Null when no display can be opened, which the destructor allows for.
    Display* display = XOpenDisplay(nullptr);
    ~DragOutInput() override {
        if (display) XCloseDisplay(display);
    }
};

TEST_F(DragOutInput, ANoteOrTextDraggedOutGivesThePageTheHostsMouseUp) {
    quorin::testing::WindowInput input;
    if (!input.available()) GTEST_SKIP() << "no X test extension";
    startPlaces();
    openWindow();
    // The host's windows stand behind their views; a text drag needs the press in the view's.
    const auto hostWindow = std::make_shared<ScriptedWindow>();
    view->setWindow(hostWindow);
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(window); }));
    // A mapped window may not have its final place yet, and a position measured too early would
    // put the press elsewhere.
    spinFor(std::chrono::milliseconds(300));
    const struct {
        std::string handle;
        std::string shown;
    } drags[] = {{"drag-note", "Drag the note out of the window."},
                 {"drag-file", "Drag the file out of the window."}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.handle);
        // The listeners are added once, while both arrays are replaced for each drag; they look
        // the arrays up on window, so they fill the new ones. They listen in the capture phase,
        // before handlers on the element itself. The box is scrolled into view before it is
        // measured, since the pointer can only reach what is visible.
        const auto middle = value(R"(
            window.ups = [];
            window.pressed = [];
            if (!window.watching) {
                window.watching = true;
                document.addEventListener("mousedown", (event) => window.pressed.push(event.target.id), true);
                document.addEventListener("mouseup", (event) => window.ups.push({ trusted: event.isTrusted }), true);
            }
            document.getElementById("drag-state").textContent = "";
            const box = document.getElementById(handle);
            box.scrollIntoView({ block: "center" });
            const rect = box.getBoundingClientRect();
            return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };)",
                                  {{"handle", drag.handle}});
        spinFor(std::chrono::milliseconds(200));
        const auto start = onScreen(middle.at("x").get<double>(), middle.at("y").get<double>());
        ASSERT_TRUE(start);
        const auto [x, y] = *start;

        moveTo(x, y);
        button(true);
        // Confirms that the press hit the intended element; a wrong position would otherwise only
        // show up later as a drag that doesn't start.
        ASSERT_TRUE(pageShows("window.pressed.length > 0"));
        ASSERT_EQ(value("return window.pressed;"), Json{drag.handle});
        // The page has to announce what the drag carries before the pointer moves, because the
        // movement is what starts the drag.
        ASSERT_TRUE(
            pageShows("document.getElementById('drag-state').textContent === " + Json(drag.shown).dump()));
        // Moves 60 pixels each way in steps of 10, well past the distance at which GTK takes a
        // press for a drag.
        for (int step = 1; step <= 6; ++step)
            moveTo(x + 10 * step, y + 10 * step);
        button(false);

        ASSERT_TRUE(pageShows("window.ups.length > 0"));
        // Gives a second mouseup time to arrive, so the comparison below also proves that there is
        // just one.
        spinFor(std::chrono::milliseconds(200));
        // An event made by script has isTrusted false, while the pointer's own release would have
        // true. That tells the host's mouseup from a real one.
        EXPECT_EQ(value("return window.ups;"), (Json{{{"trusted", false}}}));
    }
    // An announcement still waiting here would mean that a drag began without using it.
    EXPECT_FALSE(host->dragOut->takeExpectation(*view)) << "the note drag took the announcement";
}

} // namespace
