/*
 * Picks the screenshot service for the running display: on X11 an overlay service working on the
 * desktop adapter below, elsewhere the portal. The adapter answers questions about monitors,
 * pointer, windows and pixels from one X connection, which it borrows from the GDK display it
 * keeps referenced.
 */
#include "menubar-note/DesktopScreenshots.hpp"
#include "menubar-note/GtkOverlayWindow.hpp"
#include "menubar-note/OverlayScreenshots.hpp"
#include "menubar-note/PortalScreenshots.hpp"
#include "menubar-note/X11Desktop.hpp"

#include <gdk/x11/gdkx.h>

namespace quorin::menunote {
namespace {

// The X11 desktop of a GDK display: monitors in the root window's pixels.
class X11CaptureDesktop final : public CaptureDesktop {
  public:
    explicit X11CaptureDesktop(GdkDisplay* display)
        : display(GDK_DISPLAY(g_object_ref(display))), xdisplay(gdk_x11_display_get_xdisplay(display)) {}
    ~X11CaptureDesktop() override { g_object_unref(display); }
    // A copy would unref the display a second time in its destructor.
    X11CaptureDesktop(const X11CaptureDesktop&) = delete;
    X11CaptureDesktop& operator=(const X11CaptureDesktop&) = delete;

    // Finds the monitor holding the pointer. With no pointer position, or one outside every
    // monitor, the first monitor is taken; with no monitors the result is empty.
    std::optional<CaptureScreen> screenUnderPointer() override {
        const auto at = pointer();
        GListModel* monitors = gdk_display_get_monitors(display);
        std::optional<CaptureScreen> first;
        for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
            // The list hands out a new reference, dropped below once geometry and scale are read.
            auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, i));
            GdkRectangle area{};
            gdk_monitor_get_geometry(monitor, &area);
            const double scale = gdk_monitor_get_scale_factor(monitor);
            g_object_unref(monitor);
            // GDK measures in logical units, so a monitor at x 1920, 1920 wide, with scale 2 spans
            // root pixels 3840 to 7680.
            const CaptureScreen screen{
                ui::makeRect(area.x * scale, area.y * scale, area.width * scale, area.height * scale), scale};
            if (!first) first = screen;
            // The far edges are excluded, so a pointer on the border of two adjoining monitors
            // belongs to just one.
            if (at && at->x >= screen.frame.minX() && at->x < screen.frame.maxX() &&
                at->y >= screen.frame.minY() && at->y < screen.frame.maxY())
                return screen;
        }
        return first;
    }
    std::optional<ui::Point> pointer() override { return pointerPosition(xdisplay); }
    std::optional<Pixels> freeze(const ui::Rect& frame) override { return screenPixels(xdisplay, frame); }
    std::vector<ClientWindow> windows() override { return clientWindows(xdisplay); }
    std::optional<Pixels> windowAlone(std::uint32_t id) override { return windowPixels(xdisplay, id); }

  private:
    GdkDisplay* display;
    _XDisplay* xdisplay;
};

class X11Screenshots final : public ScreenshotService {
  public:
    X11Screenshots(RunLoop& loop, GdkDisplay* display)
        : desktop(display), overlayWindow(std::make_shared<ui::MainLoopClock>()),
          service(loop, desktop, overlayWindow) {}
    Task<ScreenshotOutcome> capture() override { return service.capture(); }

  private:
    // Declaration order matters: service is built on the two members above it, so they must be
    // constructed first and destroyed last.
    X11CaptureDesktop desktop;
    GtkOverlayWindow overlayWindow;
    OverlayScreenshots service;
};

} // namespace

std::unique_ptr<ScreenshotService> makeScreenshotService(RunLoop& loop, WorkQueue& work,
                                                         std::function<GtkWindow*()> parent) {
    // Without a default display the portal is used too; parent matters only there.
    if (GdkDisplay* display = gdk_display_get_default(); display && GDK_IS_X11_DISPLAY(display))
        return std::make_unique<X11Screenshots>(loop, display);
    return std::make_unique<PortalScreenshots>(loop, work, std::move(parent));
}

} // namespace quorin::menunote
