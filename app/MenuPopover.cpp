/*
 * Gives each application window an F10 shortcut that opens the menu model in a popover on the
 * window's content. Windows already open at construction and those announced later by
 * "window-added" go through the same watch step. The popover is built at the first opening and
 * then kept for the next ones. There is no list of windows: object data on the window holds its
 * shortcut controller, object data on its content holds the popover, and the destructor reads both
 * to undo the work.
 */
#include "app/MenuPopover.hpp"

namespace quorin {
namespace {

// Both entries are bare pointers that own nothing, so whoever removes the controller or the
// popover must clear its entry too.
constexpr const char* popoverKey = "quorin-menu-popover";
constexpr const char* shortcutsKey = "quorin-menu-shortcuts";

// The popover lives on the window's content, which outlives it.
GtkPopover* popoverOf(GtkWindow* window) {
    GtkWidget* content = gtk_window_get_child(window);
    return content ? static_cast<GtkPopover*>(g_object_get_data(G_OBJECT(content), popoverKey)) : nullptr;
}

// Taken ahead of the page, which would otherwise have the key.
GtkEventController* f10(GtkShortcutFunc run, gpointer data) {
    auto* shortcuts = gtk_shortcut_controller_new();
    gtk_event_controller_set_propagation_phase(shortcuts, GTK_PHASE_CAPTURE);
    // The controller takes over the shortcut with its trigger and action, so nothing is freed
    // here. The empty modifier set matches F10 alone, not Shift+F10.
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(shortcuts),
        gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_F10, GdkModifierType(0)),
                         gtk_callback_action_new(run, data, nullptr)));
    return shortcuts;
}

} // namespace

// The model is retained, but the application is only borrowed and must outlive this object, whose
// destructor still uses it.
MenuPopover::MenuPopover(GtkApplication* application, GMenuModel* model)
    : application(application), model(G_MENU_MODEL(g_object_ref(model))) {
    // Windows added earlier send no further signal, so they are taken in by hand.
    for (GList* each = gtk_application_get_windows(application); each; each = each->next)
        watch(GTK_WINDOW(each->data));
    g_signal_connect(application, "window-added", G_CALLBACK(added), this);
}

MenuPopover::~MenuPopover() {
    g_signal_handlers_disconnect_by_data(application, this);
    for (GList* each = gtk_application_get_windows(application); each; each = each->next) {
        auto* window = GTK_WINDOW(each->data);
        if (auto* shortcuts = g_object_get_data(G_OBJECT(window), shortcutsKey))
            gtk_widget_remove_controller(GTK_WIDGET(window), GTK_EVENT_CONTROLLER(shortcuts));
        g_object_set_data(G_OBJECT(window), shortcutsKey, nullptr);
        if (auto* popover = popoverOf(window)) {
            // The entry is cleared through the parent first: after unparenting the popover has no
            // parent to ask, and it may already be destroyed.
            g_object_set_data(G_OBJECT(gtk_widget_get_parent(GTK_WIDGET(popover))), popoverKey, nullptr);
            gtk_widget_unparent(GTK_WIDGET(popover));
        }
    }
    g_object_unref(model);
}

void MenuPopover::added(GtkApplication*, GtkWindow* window, MenuPopover* self) {
    self->watch(window);
}

void MenuPopover::watch(GtkWindow* window) {
    // The stored controller also marks a window as watched, so a second call adds no second
    // shortcut.
    if (!GTK_IS_APPLICATION_WINDOW(window) || g_object_get_data(G_OBJECT(window), shortcutsKey)) return;
    auto opened = +[](GtkWidget* widget, GVariant*, gpointer self) -> gboolean {
        static_cast<MenuPopover*>(self)->open(GTK_WINDOW(widget));
        return TRUE;
    };
    auto* shortcuts = f10(opened, this);
    // The window takes ownership of the controller; the pointer stored next only serves to find it
    // again.
    gtk_widget_add_controller(GTK_WIDGET(window), shortcuts);
    g_object_set_data(G_OBJECT(window), shortcutsKey, shortcuts);
}

void MenuPopover::open(GtkWindow* window) {
    GtkWidget* content = gtk_window_get_child(window);
    if (!content) return;
    auto* popover = popoverOf(window);
    if (!popover) {
        popover = GTK_POPOVER(gtk_popover_menu_new_from_model(model));
        gtk_widget_set_parent(GTK_WIDGET(popover), content);
        gtk_popover_set_has_arrow(popover, false);
        gtk_popover_set_position(popover, GTK_POS_BOTTOM);
        gtk_widget_set_halign(GTK_WIDGET(popover), GTK_ALIGN_START);
        // One pixel at the content's top-left corner, so that with the bottom position the menu
        // drops down from there.
        const GdkRectangle corner{0, 0, 1, 1};
        gtk_popover_set_pointing_to(popover, &corner);
        // The open menu has the keyboard: F10 there closes it, as on the desktops' menu bars.
        auto closed = +[](GtkWidget* widget, GVariant*, gpointer) -> gboolean {
            gtk_popover_popdown(GTK_POPOVER(widget));
            return TRUE;
        };
        gtk_widget_add_controller(GTK_WIDGET(popover), f10(closed, nullptr));
        g_object_set_data(G_OBJECT(content), popoverKey, popover);
    }
    gtk_popover_popup(popover);
}

GtkPopover* MenuPopover::shownIn(GtkWindow* window) const {
    // A closed popover stays attached for reuse, so finding one does not mean that it shows.
    auto* popover = popoverOf(window);
    return popover && gtk_widget_get_visible(GTK_WIDGET(popover)) ? popover : nullptr;
}

} // namespace quorin
