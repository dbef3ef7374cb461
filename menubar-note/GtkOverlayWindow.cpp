/*
 * Puts the capture overlay on screen in a GTK window of its own. Presenting first dismisses
 * whatever was up, builds a window around a host widget that draws the overlay's body, picks the
 * monitor by comparing pixel origins, and moves the keyboard focus into the view tree. The
 * presenter's shared pointer is the one it holds the overlay by; the widget's closure has just a
 * weak one. Dismissing unhooks the cursor handler before the window is destroyed.
 */
#include "menubar-note/GtkOverlayWindow.hpp"
#include "menubar-note/CameraCursor.hpp"
#include "platform/X11WindowState.hpp"
#include "ui/HostWidget.hpp"

#include <cmath>

namespace quorin::menunote {
namespace {

// The monitor whose pixels are the screen's frame, else the first.
GdkMonitor* monitorOf(GdkDisplay* display, const CaptureScreen& screen) {
    GListModel* monitors = gdk_display_get_monitors(display);
    GdkMonitor* first = nullptr;
    for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, i));
        // The list model hands out a new reference. It is dropped at once because the display's
        // list keeps the monitor alive, so the returned pointer is borrowed.
        g_object_unref(monitor);
        if (!first) first = monitor;
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        // GDK reports geometry in logical units and the screen's frame is in pixels: a monitor at
        // x 1920 with scale 2 matches a frame starting at 3840.
        const int scale = gdk_monitor_get_scale_factor(monitor);
        if (std::lround(screen.frame.minX()) == area.x * scale &&
            std::lround(screen.frame.minY()) == area.y * scale)
            return monitor;
    }
    return first;
}

} // namespace

void GtkOverlayWindow::present(std::shared_ptr<LiveOverlay> overlay, const CaptureScreen& screen) {
    dismiss();
    shown = std::move(overlay);
    shownWindow = gtk_window_new();
    auto* window = GTK_WINDOW(shownWindow);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_title(window, "Screenshot");
    const auto bounds = shown->state().bounds();
    gtk_window_set_default_size(window, int(std::lround(bounds.width)), int(std::lround(bounds.height)));
    // A strong pointer here would let the widget keep the overlay alive; once the overlay is gone,
    // the body is an empty view.
    std::weak_ptr<LiveOverlay> weak = shown;
    hostWidget = ui::makeHostWidget(
        [weak] {
            const auto overlay = weak.lock();
            return overlay ? overlay->body() : ui::EmptyView();
        },
        clock);
    gtk_widget_set_focusable(hostWidget, TRUE);
    gtk_window_set_child(window, hostWidget);
    auto* host = hostWidget;
    const auto pointTo = [host](bool camera) {
        gtk_widget_set_cursor(host, camera ? cameraCursor() : crosshairCursor());
    };
    pointTo(shown->state().showsCamera());
    shown->setCursorHandler(pointTo);
    setKeptAbove(window, true);
    if (GdkMonitor* monitor = monitorOf(gtk_widget_get_display(shownWindow), screen))
        gtk_window_fullscreen_on_monitor(window, monitor);
    gtk_window_present(window);
    gtk_widget_grab_focus(hostWidget);
    if (auto* viewHost = ui::hostOf(hostWidget)) focusOverlay(*viewHost);
}

void GtkOverlayWindow::dismiss() {
    // The handler holds a raw pointer to the host widget and the overlay may have other owners, so
    // it must be cleared before the window goes.
    if (shown) shown->setCursorHandler({});
    shown.reset();
    // The member is emptied before the destroy call, so a nested dismiss finds no window. The host
    // widget goes with its window.
    if (shownWindow) gtk_window_destroy(GTK_WINDOW(std::exchange(shownWindow, nullptr)));
    hostWidget = nullptr;
}

} // namespace quorin::menunote
