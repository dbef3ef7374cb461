/*
 * Shows one note content widget in either of two top-level windows: an undecorated panel, or a
 * detached window with a header bar. The content sits in glass, glass in spring, and spring moves
 * between the panel's overlay and the window in makeWindow and dropWindow, so scale and opacity
 * travel with it. Frames count y upwards from the bottom of the desktop and are turned round for
 * X11; a wanted frame is remembered and applied once its window is mapped. Keys, resizes, focus
 * loss and close requests go out through the callbacks in told.
 */
#include "app/GtkNoteWindows.hpp"

#include "app/SpringBin.hpp"
#include "platform/X11Pointer.hpp"
#include "platform/X11WindowState.hpp"
#include "ui/Animation.hpp"

#include <gdk/x11/gdkx.h>
// Xlib names an event type so; here it is the note's key press.
#undef KeyPress

#include <algorithm>
#include <string>

namespace quorin {
namespace {

using menunote::NoteFamily;
using menunote::PanelRect;

constexpr const char* panelClass = "quorin-note-panel";
constexpr const char* glassClass = "quorin-note-glass";
constexpr guint fadeTick = 16; // milliseconds
// The opening spring: response 0.32 s, damping ratio 0.86.
constexpr double springMass = 1;
// With mass 1 the stiffness is (2π / response)²: 2π / 0.32 is about 19.635, squared 385.53.
constexpr double springStiffness = 385.5314219175531;
// Twice the damping ratio times the same 19.635: 2 × 0.86 × 19.635 is about 33.772.
constexpr double springDamping = 33.772121026090275;
constexpr double springStartScale = 0.96;

// Reading or setting a window's place on the desktop goes through Xlib here, so the position code
// asks this first; a null display counts as no.
bool onX11(GdkDisplay* display) {
    return display && GDK_IS_X11_DISPLAY(display);
}

GdkDisplay* displayOf(GtkWindow* window) {
    return gtk_widget_get_display(GTK_WIDGET(window));
}

// Runs once per process, however many panels are made, and styles the first display it is given.
// The window background is transparent so that the rounded corners of the glass show; the detached
// rule takes away rounding and border, as the window has its own frame.
void addStyle(GdkDisplay* display) {
    static bool added = false;
    if (added || !display) return;
    added = true;
    auto* provider = gtk_css_provider_new();
    const auto css = "window." + std::string(panelClass) + " { background: transparent; }\n." + glassClass +
                     " { border-radius: " + std::to_string(notePanelCornerRadius) + "px; }\n." + glassClass +
                     ".pinned { background-image: linear-gradient(alpha(@theme_bg_color, 0.25),"
                     " alpha(@theme_bg_color, 0.25)); }\n." +
                     glassClass + ".detached { border-radius: 0; border: none; }";
    gtk_css_provider_load_from_data(provider, css.c_str(), -1);
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// The height of the desktop all monitors make up, for turning X11's downward y upwards.
int desktopHeight(GdkDisplay* display) {
    // The lowest monitor edge counts, not the sum of heights: 1080 high at y 0 beside 1440 high at
    // y 200 gives 1640. Without monitors the result is 0.
    int bottom = 0;
    auto* monitors = gdk_display_get_monitors(display);
    for (guint index = 0; index < g_list_model_get_n_items(monitors); ++index) {
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, index));
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        bottom = std::max(bottom, geometry.y + geometry.height);
        g_object_unref(monitor);
    }
    return bottom;
}

// The new y is that of the area's bottom edge: on a desktop 1080 high, an area at y 27 and 1053
// high gets 1080 - 27 - 1053 = 0.
PanelRect upwards(const GdkRectangle& area, int height) {
    return {double(area.x), double(height - area.y - area.height), double(area.width), double(area.height)};
}

menunote::ScreenArea screenOf(GdkMonitor* monitor, int height) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    // The work area, without docks and bars, is asked for on X11 monitors; on others the visible
    // area equals the whole monitor.
    GdkRectangle visible = geometry;
    if (GDK_IS_X11_MONITOR(monitor)) gdk_x11_monitor_get_workarea(monitor, &visible);
    return {upwards(geometry, height), upwards(visible, height)};
}

::Window xidOf(GtkWindow* window) {
    auto* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return surface && GDK_IS_X11_SURFACE(surface) ? gdk_x11_surface_get_xid(surface) : 0;
}

// Keeps the raw key value and code and adds the text of the lower-case key, so Ctrl+W gives "w"
// with Caps Lock on as well. Shift is told by its flag alone.
menunote::KeyPress keyPress(guint keyval, guint keycode, GdkModifierType state) {
    menunote::KeyPress press;
    press.keyval = keyval;
    press.keycode = keycode;
    press.ctrl = state & GDK_CONTROL_MASK;
    press.shift = state & GDK_SHIFT_MASK;
    press.alt = state & GDK_ALT_MASK;
    press.super = state & GDK_SUPER_MASK;
    const auto character = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
    // Leaves characters empty for keys without a character (0) and for control characters such as
    // Escape, Tab and Delete.
    if (character >= 0x20 && character != 0x7F) {
        // The zeroes matter: g_unichar_to_utf8 writes at most six bytes and no terminator.
        char text[8] = {};
        g_unichar_to_utf8(character, text);
        press.characters = text;
    }
    return press;
}

struct Handle {
    unsigned edges;
    GtkAlign horizontal;
    GtkAlign vertical;
    const char* cursor;
};

} // namespace

GdkSurfaceEdge surfaceEdgeOf(unsigned edges) {
    using menunote::bottomEdge;
    using menunote::leftEdge;
    using menunote::rightEdge;
    using menunote::topEdge;
    switch (edges) {
    case leftEdge:
        return GDK_SURFACE_EDGE_WEST;
    case rightEdge:
        return GDK_SURFACE_EDGE_EAST;
    case topEdge:
        return GDK_SURFACE_EDGE_NORTH;
    case topEdge | leftEdge:
        return GDK_SURFACE_EDGE_NORTH_WEST;
    case topEdge | rightEdge:
        return GDK_SURFACE_EDGE_NORTH_EAST;
    case bottomEdge | leftEdge:
        return GDK_SURFACE_EDGE_SOUTH_WEST;
    case bottomEdge | rightEdge:
        return GDK_SURFACE_EDGE_SOUTH_EAST;
    // The bottom edge alone has no case of its own and lands here, as would any combination not
    // listed.
    default:
        return GDK_SURFACE_EDGE_SOUTH;
    }
}

// The state of one running fade. The timeout source owns it and frees it when the source goes;
// owner stays valid because the destructor stops the fade first.
struct GtkNoteWindows::Fading {
    GtkNoteWindows* owner;
    double from;
    double to;
    gint64 start;
    ui::Animation curve;
    std::function<void()> done;
};

// Builds the panel hidden, with the content already in place. The extra references on panel and
// spring are what the destructor gives back; kept is merely held, and so outlives the destructor's
// work on the windows.
GtkNoteWindows::GtkNoteWindows(GtkApplication* application, GtkWidget* content, menunote::PanelExtent size,
                               std::shared_ptr<void> kept)
    : panel(GTK_WINDOW(gtk_window_new())), overlay(gtk_overlay_new()),
      glass(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)), kept(std::move(kept)) {
    g_object_ref_sink(panel);
    if (application) gtk_window_set_application(panel, application);
    gtk_window_set_title(panel, "Quorin note");
    gtk_window_set_decorated(panel, false);
    // A close request hides the panel instead of destroying it, so it can be presented again.
    gtk_window_set_hide_on_close(panel, true);
    gtk_window_set_default_size(panel, int(size.width), int(size.height));
    gtk_widget_add_css_class(GTK_WIDGET(panel), panelClass);
    addStyle(displayOf(panel));

    gtk_widget_add_css_class(glass, glassClass);
    // Clips the content to the rounded corners of the glass.
    gtk_widget_set_overflow(glass, GTK_OVERFLOW_HIDDEN);
    gtk_widget_set_vexpand(content, true);
    gtk_widget_set_hexpand(content, true);
    gtk_box_append(GTK_BOX(glass), content);
    auto* drag = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag, "pressed", G_CALLBACK(onBackgroundPressed), this);
    gtk_widget_add_controller(glass, GTK_EVENT_CONTROLLER(drag));

    spring = springBinNew(glass);
    // Our own reference keeps the spring alive in the moments when it has no parent, between the
    // overlay and the detached window.
    g_object_ref_sink(spring);
    // The requested size is also the least the window manager can shrink the panel to.
    gtk_widget_set_size_request(spring, int(menunote::smallestPanel.width),
                                int(menunote::smallestPanel.height));
    gtk_overlay_set_child(GTK_OVERLAY(overlay), spring);
    addHandles(overlay, size);
    gtk_window_set_child(panel, overlay);

    watchKeys(panel, NoteFamily::panel);
    g_signal_connect(panel, "notify::is-active", G_CALLBACK(onActive), this);
    g_signal_connect(panel, "map", G_CALLBACK(onMapped), this);
    g_signal_connect(panel, "notify::default-width", G_CALLBACK(onSizeChanged), this);
    g_signal_connect(panel, "notify::default-height", G_CALLBACK(onSizeChanged), this);
}

// The fade goes first, as its tick writes to the spring. Handlers are disconnected before each
// window is destroyed, so that tearing down calls nothing back into this object; the spring is
// released last, after the window that may hold it.
GtkNoteWindows::~GtkNoteWindows() {
    stopFade();
    if (window) {
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_window_destroy(window);
        g_object_unref(window);
    }
    g_signal_handlers_disconnect_by_data(panel, this);
    gtk_window_destroy(panel);
    g_object_unref(panel);
    g_object_unref(spring);
}

void GtkNoteWindows::addHandles(GtkWidget* on, menunote::PanelExtent size) {
    // The order must match that of menunote::resizeHandles, since the two lists are paired by
    // index.
    static const Handle handles[] = {
        {menunote::leftEdge, GTK_ALIGN_START, GTK_ALIGN_FILL, "w-resize"},
        {menunote::rightEdge, GTK_ALIGN_END, GTK_ALIGN_FILL, "e-resize"},
        {menunote::bottomEdge, GTK_ALIGN_FILL, GTK_ALIGN_END, "s-resize"},
        {menunote::topEdge, GTK_ALIGN_FILL, GTK_ALIGN_START, "n-resize"},
        {menunote::bottomEdge | menunote::leftEdge, GTK_ALIGN_START, GTK_ALIGN_END, "sw-resize"},
        {menunote::bottomEdge | menunote::rightEdge, GTK_ALIGN_END, GTK_ALIGN_END, "se-resize"},
        {menunote::topEdge | menunote::leftEdge, GTK_ALIGN_START, GTK_ALIGN_START, "nw-resize"},
        {menunote::topEdge | menunote::rightEdge, GTK_ALIGN_END, GTK_ALIGN_START, "ne-resize"},
    };
    const auto frames = menunote::resizeHandles(size);
    for (std::size_t index = 0; index < std::size(handles); ++index) {
        const auto& handle = handles[index];
        const auto& frame = frames[index].frame;
        auto* strip = gtk_drawing_area_new();
        // A square frame is taken for a corner; an edge strip has to be longer than it is thick.
        const bool corner = frame.width == frame.height;
        // -1 leaves the size along the filled direction to the overlay, so strips follow the panel
        // as it grows and the given extent matters only for thickness and margins.
        const int width = handle.horizontal == GTK_ALIGN_FILL ? -1 : int(frame.width);
        const int height = handle.vertical == GTK_ALIGN_FILL ? -1 : int(frame.height);
        gtk_widget_set_size_request(strip, width, height);
        gtk_widget_set_halign(strip, handle.horizontal);
        gtk_widget_set_valign(strip, handle.vertical);
        if (!corner) {
            // Strips leave the ends to the corner squares.
            if (handle.horizontal == GTK_ALIGN_FILL) {
                // The frame's offset from one end serves for both: a strip starting at x 12 stops
                // 12 short of the far end.
                gtk_widget_set_margin_start(strip, int(frame.x));
                gtk_widget_set_margin_end(strip, int(frame.x));
            } else {
                gtk_widget_set_margin_top(strip, int(frame.y));
                gtk_widget_set_margin_bottom(strip, int(frame.y));
            }
        }
        gtk_widget_set_cursor_from_name(strip, handle.cursor);
        gtk_accessible_update_state(GTK_ACCESSIBLE(strip), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
        // onHandlePressed reads the edges back from the strip, so one handler serves all the
        // handles.
        g_object_set_data(G_OBJECT(strip), "quorin-edges", GUINT_TO_POINTER(handle.edges));
        auto* press = gtk_gesture_click_new();
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
        g_signal_connect(press, "pressed", G_CALLBACK(onHandlePressed), this);
        gtk_widget_add_controller(strip, GTK_EVENT_CONTROLLER(press));
        gtk_overlay_add_overlay(GTK_OVERLAY(on), strip);
    }
}

void GtkNoteWindows::watchKeys(GtkWindow* target, NoteFamily family) {
    auto* keys = gtk_event_controller_key_new();
    // The capture phase lets onKey see a key before the focused widget in the content does; what
    // it returns decides whether the content gets it.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_object_set_data(G_OBJECT(keys), "quorin-family", GINT_TO_POINTER(int(family)));
    g_signal_connect(keys, "key-pressed", G_CALLBACK(onKey), this);
    gtk_widget_add_controller(GTK_WIDGET(target), keys);
}

// Null for the window family while nothing is detached, so callers check the result.
GtkWindow* GtkNoteWindows::windowOf(NoteFamily family) const {
    return family == NoteFamily::panel ? panel : window;
}

bool GtkNoteWindows::knowsPositions() const {
    return onX11(displayOf(panel));
}

// Collects the monitors and pointer for placement, in upward coordinates. The first monitor listed
// counts as the main one; the pointer stays unset off X11 or when it can't be read.
menunote::PlacementScene GtkNoteWindows::scene() const {
    menunote::PlacementScene scene;
    auto* display = displayOf(panel);
    if (!display) return scene;
    const int height = desktopHeight(display);
    auto* monitors = gdk_display_get_monitors(display);
    for (guint index = 0; index < g_list_model_get_n_items(monitors); ++index) {
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, index));
        scene.screens.push_back(screenOf(monitor, height));
        g_object_unref(monitor);
    }
    if (!scene.screens.empty()) scene.mainScreen = 0;
    if (onX11(display)) {
        if (const auto at = rootPointer(gdk_x11_display_get_xdisplay(display)))
            scene.pointer = menunote::PanelPoint{double(at->x), double(height - at->y)};
    }
    return scene;
}

// Empty unless the panel is mapped on X11, as before that its surface is on no monitor worth
// reporting.
std::optional<menunote::ScreenArea> GtkNoteWindows::panelScreen() const {
    auto* surface = gtk_native_get_surface(GTK_NATIVE(panel));
    auto* display = displayOf(panel);
    if (!surface || !onX11(display) || !gtk_widget_get_mapped(GTK_WIDGET(panel))) return std::nullopt;
    auto* monitor = gdk_display_get_monitor_at_surface(display, surface);
    if (!monitor) return std::nullopt;
    return screenOf(monitor, desktopHeight(display));
}

bool GtkNoteWindows::otherOwnWindowActive() const {
    // The list covers all top-levels of the process, so the detached window counts as another
    // window here. Only the list is ours to free, not the windows in it.
    auto* list = gtk_window_list_toplevels();
    bool active = false;
    for (auto* each = list; each; each = each->next) {
        auto* other = GTK_WINDOW(each->data);
        if (other != panel && gtk_widget_get_visible(GTK_WIDGET(other)) && gtk_window_is_active(other))
            active = true;
    }
    g_list_free(list);
    return active;
}

bool GtkNoteWindows::isVisible(NoteFamily family) const {
    auto* target = windowOf(family);
    return target && gtk_widget_get_visible(GTK_WIDGET(target));
}

bool GtkNoteWindows::isKey(NoteFamily family) const {
    auto* target = windowOf(family);
    return target && gtk_widget_get_visible(GTK_WIDGET(target)) && gtk_window_is_active(target);
}

// The size is the actual one when mapped, else the default size. The origin starts as the last
// wanted one, or 0, and is replaced by the real one where X11 can tell it; elsewhere callers get
// back what they asked for.
PanelRect GtkNoteWindows::frame(NoteFamily family) const {
    auto* target = windowOf(family);
    const auto& wanted = family == NoteFamily::panel ? wantedPanelFrame : wantedWindowFrame;
    if (!target) return {};
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(target, &width, &height);
    if (gtk_widget_get_mapped(GTK_WIDGET(target))) {
        width = gtk_widget_get_width(GTK_WIDGET(target));
        height = gtk_widget_get_height(GTK_WIDGET(target));
    }
    PanelRect rect{wanted ? wanted->x : 0, wanted ? wanted->y : 0, double(width), double(height)};
    auto* display = displayOf(target);
    const auto xid = xidOf(target);
    if (onX11(display) && xid && gtk_widget_get_mapped(GTK_WIDGET(target))) {
        auto* xdisplay = gdk_x11_display_get_xdisplay(display);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (XTranslateCoordinates(xdisplay, xid, DefaultRootWindow(xdisplay), 0, 0, &x, &y, &child)) {
            rect.x = x;
            // The reverse of placeWindow: a top at 80 with height 300 on a desktop 1080 high gives
            // y 700.
            rect.y = desktopHeight(display) - y - height;
        }
    }
    return rect;
}

void GtkNoteWindows::placeWindow(GtkWindow* target, const PanelRect& rect) {
    auto* display = displayOf(target);
    const auto xid = xidOf(target);
    // Silently does nothing off X11 or before mapping; onMapped then repeats the call with the
    // remembered frame.
    if (!onX11(display) || !xid || !gtk_widget_get_mapped(GTK_WIDGET(target))) return;
    auto* xdisplay = gdk_x11_display_get_xdisplay(display);
    // X11 wants the top edge counted downwards: y 700 and height 300 on a desktop 1080 high give
    // 1080 - 700 - 300 = 80.
    const int top = desktopHeight(display) - int(rect.y) - int(rect.height);
    XMoveWindow(xdisplay, xid, int(rect.x), top);
    XFlush(xdisplay);
}

// Remembers the frame, sets the size and moves the window if it is mapped. The change is immediate
// whatever the last argument says.
void GtkNoteWindows::setFrame(NoteFamily family, const PanelRect& rect, bool) {
    auto* target = windowOf(family);
    if (!target) return;
    (family == NoteFamily::panel ? wantedPanelFrame : wantedWindowFrame) = rect;
    // Setting the default size notifies synchronously; the flag keeps onSizeChanged from reporting
    // it as a resize by the user.
    settingFrame = true;
    gtk_window_set_default_size(target, int(rect.width), int(rect.height));
    settingFrame = false;
    placeWindow(target, rect);
}

void GtkNoteWindows::present(NoteFamily family) {
    if (auto* target = windowOf(family)) gtk_window_present(target);
}

void GtkNoteWindows::orderOut(NoteFamily family) {
    auto* target = windowOf(family);
    if (!target) return;
    if (family == NoteFamily::panel) {
        stopFade();
        // Where a pinned panel was dragged is known only while it is on screen.
        if (pinned && gtk_widget_get_mapped(GTK_WIDGET(panel)) && told.panelMoved) told.panelMoved();
    }
    gtk_widget_set_visible(GTK_WIDGET(target), false);
}

// Detaches the note: moves the spring with the content out of the panel into a new window. The
// window isn't shown yet; present does that, and onMapped then places it. A window already there
// is dropped first, which returns the spring to the overlay.
void GtkNoteWindows::makeWindow(const PanelRect& rect) {
    if (window) dropWindow();
    window = GTK_WINDOW(gtk_window_new());
    g_object_ref_sink(window);
    if (auto* application = gtk_window_get_application(panel))
        gtk_window_set_application(window, application);
    gtk_window_set_title(window, "Quorin");
    auto* header = gtk_header_bar_new();
    // An empty title widget keeps the title out of the header bar, while the window manager still
    // gets it.
    gtk_header_bar_set_title_widget(GTK_HEADER_BAR(header), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
    gtk_window_set_titlebar(window, header);
    // The spring must leave the overlay before the window can take it, as a widget has one parent
    // at a time.
    gtk_overlay_set_child(GTK_OVERLAY(overlay), nullptr);
    gtk_widget_add_css_class(glass, "detached");
    // The content may come from a panel that was scaled or faded out, and both belong to the
    // spring, so they are set back to full here.
    springBinGrow(spring, 1, ui::Animation::linear(0));
    gtk_widget_set_opacity(spring, 1);
    gtk_window_set_child(window, spring);
    wantedWindowFrame = rect;
    gtk_window_set_default_size(window, int(rect.width), int(rect.height));
    watchKeys(window, NoteFamily::window);
    g_signal_connect(window, "close-request", G_CALLBACK(onCloseAsked), this);
    g_signal_connect(window, "map", G_CALLBACK(onMapped), this);
}

void GtkNoteWindows::dropWindow() {
    if (!window) return;
    // Taken out before the window is destroyed, so the content goes back to the panel instead of
    // down with its window.
    gtk_window_set_child(window, nullptr);
    gtk_widget_remove_css_class(glass, "detached");
    gtk_overlay_set_child(GTK_OVERLAY(overlay), spring);
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_window_destroy(window);
    g_object_unref(std::exchange(window, nullptr));
    wantedWindowFrame.reset();
}

double GtkNoteWindows::alpha() const {
    return gtk_widget_get_opacity(spring);
}

void GtkNoteWindows::setAlpha(double value) {
    gtk_widget_set_opacity(spring, value);
}

void GtkNoteWindows::stopFade() {
    if (fadeSource) g_source_remove(std::exchange(fadeSource, 0));
}

// Starts from the present opacity, so a fade that replaces another goes on from where that one
// stood. The replaced fade's completion never runs.
void GtkNoteWindows::fade(double to, std::chrono::milliseconds over, bool easeOut,
                          std::function<void()> done) {
    stopFade();
    const double seconds = double(over.count()) / 1000;
    auto* fading = new Fading{this,
                              alpha(),
                              to,
                              g_get_monotonic_time(),
                              easeOut ? ui::Animation::easeOut(seconds) : ui::Animation::easeInOut(seconds),
                              std::move(done)};
    fadeSource = g_timeout_add_full(G_PRIORITY_DEFAULT, fadeTick, fadeStep, fading,
                                    [](gpointer data) { delete static_cast<Fading*>(data); });
}

gboolean GtkNoteWindows::fadeStep(gpointer data) {
    auto* fading = static_cast<Fading*>(data);
    // Progress follows the clock, not the number of ticks, so late ticks don't lengthen the fade.
    // From 1 to 0 at a progress of 0.25 the opacity is 0.75.
    const double seconds = double(g_get_monotonic_time() - fading->start) / G_USEC_PER_SEC;
    const bool finished = fading->curve.isFinished(seconds);
    const double part = finished ? 1.0 : fading->curve.progress(seconds);
    fading->owner->setAlpha(fading->from + (fading->to - fading->from) * part);
    if (!finished) return G_SOURCE_CONTINUE;
    // Cleared before the completion runs, so that a fade started there doesn't remove this source
    // while it is still in use, and its new id isn't overwritten.
    fading->owner->fadeSource = 0;
    // The completion may start another fade: it runs last.
    auto done = std::move(fading->done);
    if (done) done();
    return G_SOURCE_REMOVE;
}

void GtkNoteWindows::springIn() {
    springBinGrow(spring, springStartScale,
                  ui::Animation::interpolatingSpring(springMass, springStiffness, springDamping, 0));
}

double GtkNoteWindows::contentScale() const {
    return springBinScale(spring);
}

void GtkNoteWindows::setPinned(bool now) {
    pinned = now;
    setKeptAbove(panel, now);
    if (now)
        gtk_widget_add_css_class(glass, "pinned");
    else
        gtk_widget_remove_css_class(glass, "pinned");
}

// Ctrl+W and, in the panel, a bare Escape are handled here and never reach the content. Other keys
// go to told.key, whose result says whether the key was taken; without that callback they pass on.
gboolean GtkNoteWindows::onKey(GtkEventControllerKey* keys, guint keyval, guint keycode,
                               GdkModifierType state, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    const auto family = NoteFamily(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(keys), "quorin-family")));
    const auto press = keyPress(keyval, keycode, state);
    const bool plain = !press.ctrl && !press.shift && !press.alt && !press.super;
    const bool closeKey = press.ctrl && !press.shift && !press.alt && !press.super && press.characters == "w";
    if (family == NoteFamily::panel && ((plain && keyval == GDK_KEY_Escape) || closeKey)) {
        if (self->told.cancel) self->told.cancel();
        return TRUE;
    }
    if (family == NoteFamily::window && closeKey) {
        if (self->told.windowCloseAsked) self->told.windowCloseAsked();
        return TRUE;
    }
    return self->told.key && self->told.key(press);
}

void GtkNoteWindows::onActive(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    // The signal comes for gaining focus as well, and hiding the panel also ends its focus; only
    // losing it while still visible is reported.
    if (gtk_window_is_active(self->panel) || !gtk_widget_get_visible(GTK_WIDGET(self->panel))) return;
    if (self->told.panelResignedKey) self->told.panelResignedKey();
}

gboolean GtkNoteWindows::onCloseAsked(GtkWindow*, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    if (self->told.windowCloseAsked) self->told.windowCloseAsked();
    // TRUE stops GTK from destroying the window itself; it stays until its owner calls dropWindow
    // or makeWindow, or this object goes.
    return TRUE;
}

void GtkNoteWindows::onMapped(GtkWidget* widget, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    auto* target = GTK_WINDOW(widget);
    const auto& wanted = target == self->panel ? self->wantedPanelFrame : self->wantedWindowFrame;
    if (wanted) self->placeWindow(target, *wanted);
}

void GtkNoteWindows::onHandlePressed(GtkGestureClick* click, int, double x, double y, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    auto* strip = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(click));
    auto* surface = gtk_native_get_surface(GTK_NATIVE(self->panel));
    if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
    double windowX = x;
    double windowY = y;
    // The press is in the strip's coordinates, while the resize has to start from a point in the
    // panel.
    gtk_widget_translate_coordinates(strip, GTK_WIDGET(self->panel), x, y, &windowX, &windowY);
    const auto edges = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(strip), "quorin-edges"));
    auto* gesture = GTK_GESTURE(click);
    // Claiming the press keeps other gestures from acting on it while the window manager takes
    // over the drag.
    gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
    gdk_toplevel_begin_resize(GDK_TOPLEVEL(surface), surfaceEdgeOf(edges), gtk_gesture_get_device(gesture),
                              GDK_BUTTON_PRIMARY, windowX, windowY,
                              gtk_event_controller_get_current_event_time(GTK_EVENT_CONTROLLER(click)));
}

// Connected to width and height separately, so a drag that changes both can report more than once.
void GtkNoteWindows::onSizeChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    // The window manager's resizes, not the ones asked for here.
    if (!self->settingFrame && self->told.panelResizeEnded) self->told.panelResizeEnded();
}

void GtkNoteWindows::onBackgroundPressed(GtkGestureClick* click, int, double x, double y, gpointer data) {
    auto* self = static_cast<GtkNoteWindows*>(data);
    // Only a pinned panel can be dragged by its background. While detached, the glass sits in the
    // window, whose header bar moves it. The gesture runs in the default bubble phase, so widgets
    // inside the content get the press first.
    if (!self->pinned || self->window) return;
    auto* surface = gtk_native_get_surface(GTK_NATIVE(self->panel));
    if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
    double windowX = x;
    double windowY = y;
    gtk_widget_translate_coordinates(self->glass, GTK_WIDGET(self->panel), x, y, &windowX, &windowY);
    auto* gesture = GTK_GESTURE(click);
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), gtk_gesture_get_device(gesture), GDK_BUTTON_PRIMARY,
                            windowX, windowY,
                            gtk_event_controller_get_current_event_time(GTK_EVENT_CONTROLLER(click)));
}

} // namespace quorin
