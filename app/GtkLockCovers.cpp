/*
 * Keeps one cover per open main or floating window in a map keyed by the window. putUp, called
 * from outside or when a window is realized while covers are wanted, gathers the windows, covers
 * those not yet in the map, corrects the stacking and drops the entries of closed windows. Each
 * cover brings a key and a pointer controller on its window and takes the keyboard. takeDown
 * empties the map first, then undoes each window and gives the keyboard back. Entries hold
 * references to window and cover, so each way out of the map has to release both.
 */
#include "app/GtkLockCovers.hpp"

#include "design/WebLockCover.hpp"
#include "platform/GtkAppWindow.hpp"
#include "platform/WebKitWebView.hpp"
#include "shell/FloatWindows.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/WindowManager.hpp"
#include "ui/HostWidget.hpp"
#include "ui/TimerClock.hpp"

#include <gdk/gdkkeysyms.h>

#include <set>

namespace quorin {
namespace {

GtkWidget* pageWidget(const std::shared_ptr<QuorinWebView>& view) {
    auto* web = view ? dynamic_cast<WebKitWebView*>(&view->view()) : nullptr;
    return web ? web->widget() : nullptr;
}

// The menus' shortcuts that stay: quit, close, minimise and hide.
bool passes(guint keyval, GdkModifierType modifiers) {
    if ((modifiers & GDK_CONTROL_MASK) == 0) return false;
    // Shift or Caps Lock gives the capital keyval, so it is lowered first: Ctrl+Shift+Q arrives as
    // Q and still passes.
    const guint lower = gdk_keyval_to_lower(keyval);
    return lower == GDK_KEY_q || lower == GDK_KEY_w || lower == GDK_KEY_m || lower == GDK_KEY_h;
}

bool asksUnlock(guint keyval) {
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter ||
           keyval == GDK_KEY_space || keyval == GDK_KEY_KP_Space;
}

bool isPointerEvent(GdkEventType type) {
    switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_MOTION_NOTIFY:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
        return true;
    default:
        return false;
    }
}

// The widget under a pointer event, in the window's own coordinates.
GtkWidget* pickedBy(GtkWindow* window, GdkEvent* event) {
    double x = 0;
    double y = 0;
    if (!gdk_event_get_position(event, &x, &y)) return nullptr;
    double shadowX = 0;
    double shadowY = 0;
    // Event positions count from the surface's corner, which includes the shadow around the
    // window, while picking counts from the widget's. With a shadow of 20, an event at x 120 picks
    // at 100.
    gtk_native_get_surface_transform(GTK_NATIVE(window), &shadowX, &shadowY);
    return gtk_widget_pick(GTK_WIDGET(window), x - shadowX, y - shadowY, GTK_PICK_DEFAULT);
}

} // namespace

GtkLockCovers::GtkLockCovers(Parts parts) : parts(std::move(parts)) {
    windowAdded = g_signal_connect(this->parts.application, "window-added", G_CALLBACK(onWindowAdded), this);
    // Windows the application already has are hooked here; later ones come through window-added.
    for (GList* item = gtk_application_get_windows(this->parts.application); item; item = item->next)
        g_signal_connect(item->data, "realize", G_CALLBACK(onRealized), this);
}

GtkLockCovers::~GtkLockCovers() {
    takeDown();
    // The handlers carry this object as their data, so none may stay connected once it is gone.
    g_signal_handler_disconnect(parts.application, windowAdded);
    for (GList* item = gtk_application_get_windows(parts.application); item; item = item->next)
        g_signal_handlers_disconnect_by_data(item->data, this);
}

void GtkLockCovers::onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self) {
    g_signal_connect(window, "realize", G_CALLBACK(onRealized), self);
}

void GtkLockCovers::onRealized(GtkWidget*, gpointer self) {
    auto* covers = static_cast<GtkLockCovers*>(self);
    if (covers->parts.wanted && covers->parts.wanted()) covers->putUp();
}

std::vector<std::pair<GtkAppWindow*, GtkWidget*>> GtkLockCovers::collect() const {
    std::vector<std::pair<GtkAppWindow*, GtkWidget*>> windows;
    const auto add = [&](const std::shared_ptr<Window>& window, const std::shared_ptr<QuorinWebView>& view) {
        auto* gtk = dynamic_cast<GtkAppWindow*>(window.get());
        // A closed window has given up its overlay.
        GtkWidget* overlay = gtk ? gtk_window_get_child(gtk->gtkWindow()) : nullptr;
        if (overlay && GTK_IS_OVERLAY(overlay)) windows.emplace_back(gtk, pageWidget(view));
    };
    for (const auto& controller : parts.windows.mains())
        add(controller->window(), controller->view());
    for (const auto& controller : parts.floats.openWindows())
        add(controller->window(), controller->view());
    return windows;
}

void GtkLockCovers::putUp() {
    const auto windows = collect();
    std::set<GtkWindow*> seen;
    for (const auto& [window, page] : windows) {
        GtkWindow* gtk = window->gtkWindow();
        GtkWidget* overlay = gtk_window_get_child(gtk);
        seen.insert(gtk);
        GtkWidget* controls = window->controlsWidget();
        // Only a child of the overlay can serve as the sibling to insert before; otherwise null is
        // used, which puts the cover last and so on top.
        if (gtk_widget_get_parent(controls) != overlay) controls = nullptr;
        if (!covers.contains(gtk)) cover(gtk, page);
        // Above the page and anything put over it since, below the window buttons.
        GtkWidget* shown = covers.at(gtk).cover;
        // Skips the move when the cover is already in its place, so calling this again with
        // nothing changed leaves the widgets alone.
        if (gtk_widget_get_next_sibling(shown) != controls)
            gtk_widget_insert_before(shown, overlay, controls);
    }
    forgetClosed(seen);
}

// A window that closed while covered is let go untouched: its widgets went with it.
void GtkLockCovers::forgetClosed(const std::set<GtkWindow*>& open) {
    for (auto it = covers.begin(); it != covers.end();) {
        if (open.contains(it->first)) {
            ++it;
            continue;
        }
        g_weak_ref_clear(&it->second.keyboard);
        g_weak_ref_clear(&it->second.page);
        g_object_unref(it->second.cover);
        // Drops the reference cover() took on the window; until then no new window can turn up at
        // the same address and be mistaken for this key.
        g_object_unref(it->first);
        it = covers.erase(it);
    }
}

void GtkLockCovers::cover(GtkWindow* window, GtkWidget* page) {
    static const auto clock = std::make_shared<ui::MainLoopClock>();
    GtkWidget* shown =
        ui::makeHostWidget([unlock = parts.unlock] { return ui::View(WebLockCover{unlock}); }, clock);
    if (parts.environment) ui::hostOf(shown)->setEnvironment(parts.environment());
    gtk_widget_set_name(shown, "lock-cover");
    gtk_accessible_update_property(GTK_ACCESSIBLE(shown), GTK_ACCESSIBLE_PROPERTY_LABEL, WebLockCover::title,
                                   -1);
    // An own reference, which keeps the cover alive after the overlay lets go of it; uncover and
    // forgetClosed release it.
    g_object_ref_sink(shown);
    gtk_overlay_add_overlay(GTK_OVERLAY(gtk_window_get_child(window)), shown);

    // The map holds a reference on its key, and its nodes stay where they are, which a GWeakRef
    // needs once it is initialised.
    Cover& made = covers[GTK_WINDOW(g_object_ref(window))];
    made.cover = shown;
    // Read before the cover grabs the focus at the end, or the widget to return to would be lost.
    GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window));
    g_weak_ref_init(&made.keyboard, focus && !gtk_widget_is_ancestor(focus, shown) ? focus : nullptr);
    g_weak_ref_init(&made.page, page);

    made.keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(made.keys, GTK_PHASE_CAPTURE);
    g_signal_connect(made.keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType modifiers,
                                    gpointer self) -> gboolean {
                         if (passes(keyval, modifiers)) return GDK_EVENT_PROPAGATE;
                         auto* covers = static_cast<GtkLockCovers*>(self);
                         // The key is stopped even when it asks, so a focused button in the cover
                         // does not get the same press as well.
                         if (asksUnlock(keyval) && covers->parts.unlock) covers->parts.unlock();
                         return GDK_EVENT_STOP;
                     }),
                     this);
    gtk_widget_add_controller(GTK_WIDGET(window), made.keys);

    made.pointer = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(made.pointer, GTK_PHASE_CAPTURE);
    g_signal_connect(
        made.pointer, "event",
        G_CALLBACK(+[](GtkEventControllerLegacy* controller, GdkEvent* event, gpointer) -> gboolean {
            if (!isPointerEvent(gdk_event_get_event_type(event))) return GDK_EVENT_PROPAGATE;
            auto* window = GTK_WINDOW(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller)));
            auto* page = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(controller), "page"));
            GtkWidget* picked = pickedBy(window, event);
            // Over the cover or the window buttons the pick finds another widget and the event
            // goes on; a window without a page lets all pointer events through.
            const bool onPage = page && picked && (picked == page || gtk_widget_is_ancestor(picked, page));
            return onPage ? GDK_EVENT_STOP : GDK_EVENT_PROPAGATE;
        }),
        nullptr);
    g_object_set_data(G_OBJECT(made.pointer), "page", page);
    gtk_widget_add_controller(GTK_WIDGET(window), made.pointer);

    gtk_widget_grab_focus(shown);
}

void GtkLockCovers::uncover(GtkWindow* window, Cover& made) {
    gtk_widget_remove_controller(GTK_WIDGET(window), made.keys);
    gtk_widget_remove_controller(GTK_WIDGET(window), made.pointer);
    if (GtkWidget* parent = gtk_widget_get_parent(made.cover); parent && GTK_IS_OVERLAY(parent))
        gtk_overlay_remove_overlay(GTK_OVERLAY(parent), made.cover);
    // g_weak_ref_get returns a new reference or null, hence the unrefs below.
    auto* keyboard = static_cast<GtkWidget*>(g_weak_ref_get(&made.keyboard));
    auto* page = static_cast<GtkWidget*>(g_weak_ref_get(&made.page));
    // The widget may have moved to another window or been hidden meanwhile; then the page gets the
    // keyboard, if it is still in this window.
    if (keyboard && gtk_widget_get_root(keyboard) == GTK_ROOT(window) && gtk_widget_is_visible(keyboard))
        gtk_widget_grab_focus(keyboard);
    else if (page && gtk_widget_get_root(page) == GTK_ROOT(window))
        gtk_widget_grab_focus(page);
    if (keyboard) g_object_unref(keyboard);
    if (page) g_object_unref(page);
    g_weak_ref_clear(&made.keyboard);
    g_weak_ref_clear(&made.page);
    g_object_unref(made.cover);
}

void GtkLockCovers::takeDown() {
    std::set<GtkWindow*> open;
    for (const auto& [window, page] : collect())
        open.insert(window->gtkWindow());
    // Closed windows leave the map first, so that uncover is not run on windows whose widgets are
    // gone.
    forgetClosed(open);
    // Moving a map hands over its nodes, so the weak references keep their addresses. From here
    // coverOf finds nothing, even while the windows are still being undone.
    auto taken = std::move(covers);
    covers.clear();
    for (auto& [window, made] : taken) {
        uncover(window, made);
        g_object_unref(window);
    }
}

GtkWidget* GtkLockCovers::coverOf(GtkWindow* window) const {
    const auto found = covers.find(window);
    return found == covers.end() ? nullptr : found->second.cover;
}

} // namespace quorin
