/*
 * Runs an undecorated panel with rounded corners around one web view; closing only hides it, and
 * the destructor destroys it. Keys are caught before the page gets them and offered to the owner,
 * who can take them. Fades are a timer that changes the window's opacity, one at a time. The last
 * requested position is kept and applied at each map, through Xlib. Losing the focus is reported
 * to the owner unless a window belonging to the panel has taken it.
 */
#include "platform/GtkPanelWindow.hpp"

#include "platform/WebKitWebView.hpp"
#include "platform/X11Pointer.hpp"
#include "platform/X11WindowState.hpp"

#include <gdk/x11/gdkx.h>

#include <algorithm>

namespace quorin {
namespace {

constexpr const char* panelClass = "quorin-panel";
// About 62 steps a second (1000 / 16).
constexpr guint fadeTick = 16; // milliseconds

bool onX11(GtkWindow* window) {
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
}

void addStyle(GtkWidget* widget, int radius) {
    auto* provider = gtk_css_provider_new();
    const auto css = "window." + std::string(panelClass) + " { background: transparent; }\n." +
                     std::string(panelClass) + "-frame { border-radius: " + std::to_string(radius) + "px; }";
    gtk_css_provider_load_from_data(provider, css.c_str(), -1);
    // The provider applies to the whole display, so its selectors name the panel's classes to
    // leave other windows alone. The display keeps its own reference, which allows the unref
    // below.
    gtk_style_context_add_provider_for_display(gtk_widget_get_display(widget), GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

} // namespace

// One running fade. Its timer source owns it and deletes it when the source finishes or is
// removed. The start and length are in microseconds, to match g_get_monotonic_time().
struct GtkPanelWindow::Fading {
    GtkPanelWindow* owner;
    double from;
    double to;
    gint64 start;
    gint64 length;
    std::function<void()> done;
};

GtkPanelWindow::GtkPanelWindow(GtkApplication* application, const std::string& title, int cornerRadius)
    : window(GTK_WINDOW(gtk_window_new())), frameBox(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
    g_object_ref_sink(window);
    if (application) gtk_window_set_application(window, application);
    gtk_window_set_title(window, title.c_str());
    gtk_window_set_decorated(window, false);
    gtk_window_set_hide_on_close(window, true);
    gtk_widget_add_css_class(GTK_WIDGET(window), panelClass);
    gtk_widget_add_css_class(frameBox, (std::string(panelClass) + "-frame").c_str());
    // Without the clipping the page would paint over the rounded corners.
    gtk_widget_set_overflow(frameBox, GTK_OVERFLOW_HIDDEN);
    gtk_window_set_child(window, frameBox);
    addStyle(GTK_WIDGET(window), cornerRadius);
    setKeptAbove(window, true);

    auto* keys = gtk_event_controller_key_new();
    // In the capture phase the window sees a key before the web view does, and a handler that
    // returns true keeps it from the page.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(onKey), this);
    g_signal_connect(keys, "key-released", G_CALLBACK(onKeyReleased), this);
    gtk_widget_add_controller(GTK_WIDGET(window), keys);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(onActive), this);
    g_signal_connect(window, "map", G_CALLBACK(onMapped), this);
}

GtkPanelWindow::~GtkPanelWindow() {
    // The timer holds a plain pointer to this object, so it must go first.
    stopFade();
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_window_destroy(window);
    g_object_unref(window);
}

WindowFrame GtkPanelWindow::frame() const {
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window, &width, &height);
    // The requested position stands in until the window is mapped; then the real one is read from
    // the X server. Off X11 no position is returned.
    std::optional<WindowPoint> origin = wantedOrigin;
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (onX11(window) && surface && gtk_widget_get_mapped(GTK_WIDGET(window))) {
        auto* display = gdk_x11_display_get_xdisplay(gtk_widget_get_display(GTK_WIDGET(window)));
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0,
                                  &x, &y, &child))
            origin = WindowPoint{x, y};
    }
    return {onX11(window) ? origin : std::nullopt, {width, height}};
}

void GtkPanelWindow::setFrame(const WindowFrame& frame) {
    gtk_window_set_default_size(window, frame.size.width, frame.size.height);
    // The size request is a lower limit, so the content cannot be laid out smaller than the frame
    // asked for.
    gtk_widget_set_size_request(frameBox, frame.size.width, frame.size.height);
    if (frame.origin && onX11(window)) moveTo(*frame.origin);
}

void GtkPanelWindow::moveTo(WindowPoint point) {
    // Kept even when the move happens right away, because onMapped() applies it again after each
    // hide and show.
    wantedOrigin = point;
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !gtk_widget_get_mapped(GTK_WIDGET(window))) return;
    auto* display = gdk_x11_display_get_xdisplay(gtk_widget_get_display(GTK_WIDGET(window)));
    XMoveWindow(display, gdk_x11_surface_get_xid(surface), point.x, point.y);
}

bool GtkPanelWindow::isVisible() const {
    return gtk_widget_get_visible(GTK_WIDGET(window));
}

bool GtkPanelWindow::isKey() const {
    return gtk_window_is_active(window);
}

void GtkPanelWindow::present() {
    gtk_window_present(window);
}

void GtkPanelWindow::orderOut() {
    // The fade's completion is not called, and the opacity stays at the value it had reached.
    stopFade();
    gtk_widget_set_visible(GTK_WIDGET(window), false);
}

double GtkPanelWindow::alpha() const {
    return gtk_widget_get_opacity(GTK_WIDGET(window));
}

void GtkPanelWindow::setAlpha(double alpha) {
    gtk_widget_set_opacity(GTK_WIDGET(window), alpha);
}

void GtkPanelWindow::stopFade() {
    // An id of 0 means no fade is running. Removing the source deletes its Fading, and with it the
    // completion, uncalled.
    if (fadeSource) g_source_remove(std::exchange(fadeSource, 0));
}

void GtkPanelWindow::fade(double to, std::chrono::milliseconds over, std::function<void()> done) {
    stopFade();
    // Starts from the present opacity, so a fade that replaces a running one goes on without a
    // jump.
    auto* fading =
        new Fading{this, alpha(), to, g_get_monotonic_time(), over.count() * 1000, std::move(done)};
    fadeSource = g_timeout_add_full(G_PRIORITY_DEFAULT, fadeTick, fadeStep, fading,
                                    [](gpointer data) { delete static_cast<Fading*>(data); });
}

gboolean GtkPanelWindow::fadeStep(gpointer data) {
    auto* fading = static_cast<Fading*>(data);
    // The share of time gone, at most 1; a length of zero or less finishes on the first tick. For
    // a fade from 1 to 0 over 200 ms, 50 ms in, it is 50000 / 200000 = 0.25 and the opacity
    // becomes 0.75.
    const double part =
        fading->length <= 0
            ? 1.0
            : std::min(1.0, double(g_get_monotonic_time() - fading->start) / double(fading->length));
    fading->owner->setAlpha(fading->from + (fading->to - fading->from) * part);
    if (part < 1.0) return G_SOURCE_CONTINUE;
    // Cleared before the completion runs: a fade() started there stores its own id, which clearing
    // later would lose, and its stopFade() must not remove the source that is running now.
    fading->owner->fadeSource = 0;
    // The completion may start another fade or destroy nothing of this one: it runs last.
    auto done = std::move(fading->done);
    if (done) done();
    return G_SOURCE_REMOVE;
}

void GtkPanelWindow::setContent(std::shared_ptr<WebView> view) {
    // The old widget is removed while its view is still held, since the view is what names the
    // widget.
    if (auto* old = dynamic_cast<WebKitWebView*>(content.get()))
        gtk_box_remove(GTK_BOX(frameBox), old->widget());
    content = std::move(view);
    if (auto* web = dynamic_cast<WebKitWebView*>(content.get())) {
        gtk_widget_set_vexpand(web->widget(), true);
        gtk_box_append(GTK_BOX(frameBox), web->widget());
        gtk_widget_grab_focus(web->widget());
    }
}

std::optional<ScreenArea> GtkPanelWindow::pointerScreen() const {
    auto* gdkDisplay = gtk_widget_get_display(GTK_WIDGET(window));
    if (!GDK_IS_X11_DISPLAY(gdkDisplay)) return std::nullopt;
    const auto pointer = rootPointer(gdk_x11_display_get_xdisplay(gdkDisplay));
    auto* monitors = gdk_display_get_monitors(gdkDisplay);
    std::optional<ScreenArea> first;
    for (guint index = 0; index < g_list_model_get_n_items(monitors); ++index) {
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, index));
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        GdkRectangle area;
        gdk_x11_monitor_get_workarea(monitor, &area);
        g_object_unref(monitor);
        const ScreenArea screen{area.x, area.y, area.width, area.height};
        if (!first) first = screen;
        // The pointer is matched against the whole monitor but the work area is returned, so a
        // pointer over a desktop panel still finds its screen. The far edges are exclusive: with a
        // first monitor 1920 wide at 0, x = 1920 belongs to the next one.
        if (pointer && pointer->x >= geometry.x && pointer->x < geometry.x + geometry.width &&
            pointer->y >= geometry.y && pointer->y < geometry.y + geometry.height)
            return screen;
    }
    // Used when the pointer is unknown or on no monitor; empty when there are no monitors.
    return first;
}

bool GtkPanelWindow::passKey(guint keyval, bool pressed) {
    PanelKey key;
    key.pressed = pressed;
    key.escape = keyval == GDK_KEY_Escape;
    key.backspace = keyval == GDK_KEY_BackSpace;
    const auto character = gdk_keyval_to_unicode(keyval);
    // Keys without a character give 0, and control characters are left out, so text is set only
    // for keys that type something. The zeroed buffer ends the string: é fills two bytes and the
    // third is 0.
    if (character >= 0x20 && character != 0x7F) {
        char text[8] = {};
        g_unichar_to_utf8(character, text);
        key.text = text;
    }
    // Only the press of Escape cancels. Its release goes to holdKey, as does the press when there
    // is no cancel handler.
    if (key.escape && pressed && told.cancel) {
        told.cancel();
        return true;
    }
    return told.holdKey && told.holdKey(key);
}

gboolean GtkPanelWindow::onKey(GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer data) {
    return static_cast<GtkPanelWindow*>(data)->passKey(keyval, true);
}

void GtkPanelWindow::onKeyReleased(GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                   gpointer data) {
    static_cast<GtkPanelWindow*>(data)->passKey(keyval, false);
}

void GtkPanelWindow::onActive(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkPanelWindow*>(data);
    // A panel that is already hidden loses the focus without a report, so orderOut() does not look
    // like the user leaving.
    if (gtk_window_is_active(self->window) || !gtk_widget_get_visible(GTK_WIDGET(self->window))) return;
    // A window of the panel's own (a menu or chooser over it) keeps it open.
    auto* list = gtk_window_list_toplevels();
    bool ownActive = false;
    for (auto* each = list; each; each = each->next) {
        auto* other = GTK_WINDOW(each->data);
        if (gtk_window_get_transient_for(other) == self->window && gtk_window_is_active(other))
            ownActive = true;
    }
    // Only the list is ours to free; the windows in it are not.
    g_list_free(list);
    if (!ownActive && self->told.resignedKey) self->told.resignedKey();
}

void GtkPanelWindow::onMapped(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkPanelWindow*>(data);
    if (self->wantedOrigin) self->moveTo(*self->wantedOrigin);
}

} // namespace quorin
