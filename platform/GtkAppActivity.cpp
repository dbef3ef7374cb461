/*
 * Turns GTK window signals into one active or inactive state for the whole application. Added,
 * removed and refocused windows each ask for a settle, and the posted task reads the windows as
 * they stand by then.
 */
#include "platform/GtkAppActivity.hpp"

namespace quorin {

GtkAppActivity::GtkAppActivity(GtkApplication* application, RunLoop& loop)
    : application(application), loop(loop) {
    g_object_ref(application);
    g_signal_connect(application, "window-added", G_CALLBACK(onWindowAdded), this);
    g_signal_connect_swapped(application, "window-removed",
                             G_CALLBACK(+[](GtkAppActivity* self) { self->settleLater(); }), this);
    // Windows added earlier send no signal any more, so they are hooked up by hand.
    for (auto* each = gtk_application_get_windows(application); each; each = each->next)
        onWindowAdded(application, GTK_WINDOW(each->data), this);
}

GtkAppActivity::~GtkAppActivity() {
    *alive = false;
    for (auto* each = gtk_application_get_windows(application); each; each = each->next)
        g_signal_handlers_disconnect_by_data(each->data, this);
    g_signal_handlers_disconnect_by_data(application, this);
    g_object_unref(application);
}

void GtkAppActivity::onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self) {
    g_signal_connect(window, "notify::is-active", G_CALLBACK(onWindowChanged), self);
    static_cast<GtkAppActivity*>(self)->settleLater();
}

void GtkAppActivity::onWindowChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<GtkAppActivity*>(self)->settleLater();
}

void GtkAppActivity::settleLater() {
    // Requests made while a task is waiting fold into it.
    if (std::exchange(settling, true)) return;
    loop.post([this, alive = alive] {
        // The task shares ownership of the flag, so it can still read it after this object is
        // gone.
        if (!*alive) return;
        // Cleared before the state is set, so a change made by a subscriber can queue another
        // settle.
        settling = false;
        bool active = false;
        for (auto* each = gtk_application_get_windows(application); each; each = each->next)
            active = active || gtk_window_is_active(GTK_WINDOW(each->data));
        state.setActive(active);
    });
}

} // namespace quorin
