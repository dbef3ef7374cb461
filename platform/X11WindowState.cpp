/*
 * Sends window manager requests as client messages to the root window. setKeptAbove() stores the
 * wish on the window itself, and apply() reads it back and sends it, at once if the window is
 * mapped and again at each later mapping.
 */
#include "platform/X11WindowState.hpp"

#include <gdk/x11/gdkx.h>

namespace quorin {
namespace {

constexpr const char* wantedKey = "quorin-kept-above";
constexpr const char* watchingKey = "quorin-kept-above-watch";
constexpr long removeState = 0;
constexpr long addState = 1;
constexpr unsigned long allDesktops = 0xFFFFFFFF;

void sendMessage(Display* display, ::Window xid, const char* type, long first, long second, long third) {
    // Zeroed first, so the data fields not set below go out as 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    event.xclient.data.l[3] = 1; // from a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

void apply(GtkWindow* window) {
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
    const bool above = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), wantedKey)) == 1;
    auto* display = gdk_x11_display_get_xdisplay(gtk_widget_get_display(GTK_WIDGET(window)));
    const auto xid = gdk_x11_surface_get_xid(surface);
    const long action = above ? addState : removeState;
    // One message carries two state atoms, so above and sticky change together.
    sendMessage(display, xid, "_NET_WM_STATE", action,
                static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)),
                static_cast<long>(XInternAtom(display, "_NET_WM_STATE_STICKY", False)));
    // Here the 1 is the sender kind, which this message carries in its second field. Nothing is
    // sent when the state is removed, so the desktop is left to the window manager.
    if (above) sendMessage(display, xid, "_NET_WM_DESKTOP", static_cast<long>(allDesktops), 1, 0);
    // Xlib buffers requests; without this they could wait until something else flushes the
    // connection.
    XFlush(display);
}

void onMapped(GtkWidget* widget, gpointer) {
    apply(GTK_WINDOW(widget));
}

} // namespace

void setKeptAbove(GtkWindow* window, bool above) {
    if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)))) return;
    // Stored as 1 or 2 because a null pointer is how GObject data reads when unset.
    g_object_set_data(G_OBJECT(window), wantedKey, GINT_TO_POINTER(above ? 1 : 2));
    // The mark keeps repeated calls from connecting the map handler more than once.
    if (!g_object_get_data(G_OBJECT(window), watchingKey)) {
        g_object_set_data(G_OBJECT(window), watchingKey, GINT_TO_POINTER(1));
        g_signal_connect(window, "map", G_CALLBACK(onMapped), nullptr);
    }
    if (gtk_widget_get_mapped(GTK_WIDGET(window))) apply(window);
}

} // namespace quorin
