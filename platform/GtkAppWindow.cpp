/*
 * Shows a web view under floating window buttons and passes GTK's window signals on to the owner's
 * handlers. Positions go through Xlib and need a mapped window; a request made earlier is kept and
 * carried out by the map handler. A close from the desktop first asks shouldClose and then takes
 * the same path as close(), which tells the owner before it destroys the window. A flag then keeps
 * later calls such as show() and minimize() off the destroyed window.
 */
#include "platform/GtkAppWindow.hpp"

#include "platform/WebKitWebView.hpp"

#include <gdk/x11/gdkx.h>

#include <algorithm>

namespace quorin {
namespace {

bool onX11(GtkWindow* window) {
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
}

::Window x11Window(GtkWindow* window) {
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    // There is no surface before the window is realized; callers take 0 as no window.
    return surface ? gdk_x11_surface_get_xid(surface) : 0;
}

Display* x11Display(GtkWindow* window) {
    return gdk_x11_display_get_xdisplay(gtk_widget_get_display(GTK_WIDGET(window)));
}

} // namespace

GtkAppWindow::GtkAppWindow(GtkApplication* application, const std::string& title, WindowSize size,
                           WindowSize minimum)
    : window(GTK_WINDOW(gtk_application_window_new(application))), overlay(GTK_OVERLAY(gtk_overlay_new())),
      controls(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0)) {
    // A reference of our own keeps the pointer valid after gtk_window_destroy(), until the
    // destructor drops it.
    g_object_ref_sink(window);
    gtk_window_set_title(window, title.c_str());
    // An empty title bar keeps the desktop's client-side frame (shadow, resize edges) and
    // leaves the whole window to the page.
    gtk_window_set_titlebar(window, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
    gtk_box_append(GTK_BOX(controls), gtk_window_controls_new(GTK_PACK_START));
    gtk_box_append(GTK_BOX(controls), gtk_window_controls_new(GTK_PACK_END));
    gtk_widget_set_halign(controls, GTK_ALIGN_END);
    gtk_widget_set_valign(controls, GTK_ALIGN_START);
    gtk_overlay_add_overlay(overlay, controls);
    gtk_window_set_child(window, GTK_WIDGET(overlay));
    gtk_window_set_default_size(window, size.width, size.height);
    gtk_widget_set_size_request(GTK_WIDGET(window), minimum.width, minimum.height);
    g_signal_connect(window, "close-request", G_CALLBACK(onCloseRequest), this);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(onActive), this);
    g_signal_connect(window, "notify::default-width", G_CALLBACK(onSize), this);
    g_signal_connect(window, "notify::default-height", G_CALLBACK(onSize), this);
    g_signal_connect(window, "map", G_CALLBACK(onMapped), this);
    g_signal_connect(window, "notify::fullscreened", G_CALLBACK(onFullScreen), this);
}

GtkAppWindow::~GtkAppWindow() {
    // Disconnected first, so signals sent during the destruction cannot reach a half-destroyed
    // object.
    g_signal_handlers_disconnect_by_data(window, this);
    if (!closed) gtk_window_destroy(window);
    g_object_unref(window);
}

std::optional<WindowPoint> GtkAppWindow::readPosition() const {
    if (!onX11(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) return std::nullopt;
    const auto xid = x11Window(window);
    if (!xid) return std::nullopt;
    auto* display = x11Display(window);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // Translating the window's own corner (0, 0) to the root gives its place on the screen even
    // when a window manager has put it inside a frame window, where its plain coordinates would be
    // relative to that frame.
    if (!XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return WindowPoint{x, y};
}

void GtkAppWindow::moveTo(WindowPoint point) {
    // Before the map the request is only stored. It replaces a waiting center(), just as center()
    // replaces a stored position, so the last request wins. Callers check canPlace() first,
    // because the code below needs an X11 display.
    if (!gtk_widget_get_mapped(GTK_WIDGET(window))) {
        wantedOrigin = point;
        wantsCentre = false;
        return;
    }
    if (const auto xid = x11Window(window)) XMoveWindow(x11Display(window), xid, point.x, point.y);
}

WindowFrame GtkAppWindow::frame() const {
    int width = 0;
    int height = 0;
    // GTK 4 updates the default size as the user resizes the window, which is why the
    // notifications of these two properties also serve as the size signal.
    gtk_window_get_default_size(window, &width, &height);
    return {canPlace() ? readPosition() : std::nullopt, {width, height}};
}

void GtkAppWindow::setFrame(const WindowFrame& frame) {
    gtk_window_set_default_size(window, frame.size.width, frame.size.height);
    if (frame.origin && canPlace()) moveTo(*frame.origin);
}

bool GtkAppWindow::canPlace() const {
    return onX11(window);
}

void GtkAppWindow::center() {
    if (!canPlace()) return;
    if (!gtk_widget_get_mapped(GTK_WIDGET(window))) {
        wantsCentre = true;
        wantedOrigin.reset();
        return;
    }
    auto* display = gtk_widget_get_display(GTK_WIDGET(window));
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    auto* monitor = surface ? gdk_display_get_monitor_at_surface(display, surface) : nullptr;
    if (!monitor) return;
    GdkRectangle area;
    gdk_x11_monitor_get_workarea(monitor, &area);
    const auto size = frame().size;
    // Centred in the work area, which leaves out desktop panels. An area at (0, 40) of 1920 by
    // 1040 and a window of 1200 by 800 give (360, 160). A window larger than the area sticks out
    // equally on both sides.
    moveTo({area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2});
}

bool GtkAppWindow::isKey() const {
    return !closed && gtk_window_is_active(window);
}

bool GtkAppWindow::isVisible() const {
    return !closed && gtk_widget_get_visible(GTK_WIDGET(window)) && !isMinimized();
}

bool GtkAppWindow::isMinimized() const {
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return surface && GDK_IS_TOPLEVEL(surface) &&
           (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED);
}

void GtkAppWindow::show() {
    if (!closed) gtk_window_present(window);
}

void GtkAppWindow::hide() {
    // Reported while the window is still mapped; after the hide its position can no longer be
    // read.
    if (told.frameChanged) told.frameChanged();
    gtk_widget_set_visible(GTK_WIDGET(window), false);
}

void GtkAppWindow::close() {
    if (closed) return;
    // As in hide(), the frame has to be reported while the position can still be read.
    if (told.frameChanged) told.frameChanged();
    // Set before the owner hears of it: a nested close() returns at once, and a destructor run
    // from willClose leaves the destroying to this call.
    closed = true;
    // Its owner may let this object go while it hears of the close.
    auto* toplevel = GTK_WINDOW(g_object_ref(window));
    auto* layers = overlay;
    // The handler is copied because the owner may delete this object, and told with it, during the
    // call. From here on only local variables are used.
    if (const auto willClose = told.willClose) willClose();
    // The overlay lives through the window that holds it, so its child is taken out before the
    // overlay itself is.
    gtk_overlay_set_child(layers, nullptr);
    gtk_window_set_child(toplevel, nullptr);
    gtk_window_destroy(toplevel);
    g_object_unref(toplevel);
}

void GtkAppWindow::setContent(std::shared_ptr<WebView> view) {
    content = std::move(view);
    auto* web = dynamic_cast<WebKitWebView*>(content.get());
    // A null view, or one that is not a WebKitWebView, leaves the overlay without a page.
    gtk_overlay_set_child(overlay, web ? web->widget() : nullptr);
}

bool GtkAppWindow::isFullScreen() const {
    return !closed && gtk_window_is_fullscreen(window);
}

std::string GtkAppWindow::title() const {
    const char* title = gtk_window_get_title(window);
    return title ? title : "";
}

void GtkAppWindow::setTitle(const std::string& title) {
    gtk_window_set_title(window, title.c_str());
}

int GtkAppWindow::controlsHeight() const {
    int minimum = 0;
    int natural = 0;
    gtk_widget_measure(controls, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    // The measure counts the margins that place the buttons.
    return natural - gtk_widget_get_margin_top(controls) - gtk_widget_get_margin_bottom(controls);
}

void GtkAppWindow::placeControls(WindowPoint at) {
    // The constructor aligns the buttons to the end; start alignment makes the margin count from
    // the leading edge. Negative positions become 0, as GTK margins cannot be negative.
    gtk_widget_set_halign(controls, GTK_ALIGN_START);
    gtk_widget_set_margin_start(controls, std::max(at.x, 0));
    gtk_widget_set_margin_top(controls, std::max(at.y, 0));
}

void GtkAppWindow::beginMove(const PointerPress& press) {
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    auto* content = gtk_overlay_get_child(overlay);
    if (closed || !surface || !GDK_IS_TOPLEVEL(surface) || !content) return;
    double x = 0;
    double y = 0;
    if (!gtk_widget_translate_coordinates(content, GTK_WIDGET(window), press.x, press.y, &x, &y)) return;
    // The surface also holds the frame's shadow around the window.
    double shadowX = 0;
    double shadowY = 0;
    // The press goes from page to window to surface coordinates. A press at (40, 10) in a page
    // that fills the window, with a shadow offset of (23, 20), is passed on as (63, 30).
    gtk_native_get_surface_transform(GTK_NATIVE(window), &shadowX, &shadowY);
    auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
    auto* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), pointer, press.button, x + shadowX, y + shadowY,
                            GDK_CURRENT_TIME);
}

void GtkAppWindow::minimize() {
    if (!closed) gtk_window_minimize(window);
}

void GtkAppWindow::toggleMaximize() {
    if (closed) return;
    if (gtk_window_is_maximized(window))
        gtk_window_unmaximize(window);
    else
        gtk_window_maximize(window);
}

void GtkAppWindow::requestClose() {
    // Goes through the close-request signal, so shouldClose can still refuse, unlike with close().
    if (!closed) gtk_window_close(window);
}

gboolean GtkAppWindow::onCloseRequest(GtkWindow*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (self->told.shouldClose && !self->told.shouldClose()) return TRUE;
    self->close();
    // TRUE in both cases: GTK's own handler would destroy the window, which close() has already
    // done. The object may be gone by now, so nothing of it is read.
    return TRUE;
}

void GtkAppWindow::onActive(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (self->told.activeChanged) self->told.activeChanged(gtk_window_is_active(self->window));
}

void GtkAppWindow::onSize(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (self->told.frameChanged) self->told.frameChanged();
}

void GtkAppWindow::onFullScreen(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (self->told.fullScreenChanged) self->told.fullScreenChanged();
}

void GtkAppWindow::onMapped(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    // Taken out as it is used, so showing the window again after a hide does not bring back an old
    // position.
    if (const auto origin = std::exchange(self->wantedOrigin, std::nullopt)) self->moveTo(*origin);
    if (std::exchange(self->wantsCentre, false)) self->center();
}

} // namespace quorin
