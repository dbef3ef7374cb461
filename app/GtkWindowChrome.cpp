/*
 * Reads and sets desktop-wide state through GDK and GTK for the window code. The functions are
 * independent of each other and keep no state apart from the theme preference remembered on first
 * use. Without a display or settings object they return nothing or leave things as they are.
 */
#include "app/GtkWindowChrome.hpp"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace quorin {

std::vector<WindowRestore::Rect> screenAreas() {
    std::vector<WindowRestore::Rect> areas;
    auto* display = gdk_display_get_default();
    if (!display) return areas;
    auto* monitors = gdk_display_get_monitors(display);
    const auto count = g_list_model_get_n_items(monitors);
    for (guint at = 0; at < count; ++at) {
        // The list hands out a new reference for each monitor, dropped at the end of the round.
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, at));
        GdkRectangle area;
        if (GDK_IS_X11_MONITOR(monitor))
            gdk_x11_monitor_get_workarea(monitor, &area);
        else
            gdk_monitor_get_geometry(monitor, &area);
        areas.push_back({double(area.x), double(area.y), double(area.width), double(area.height)});
        g_object_unref(monitor);
    }
    return areas;
}

std::optional<std::string> titlebarDoubleClick() {
    auto* settings = gtk_settings_get_default();
    if (!settings) return std::nullopt;
    char* action = nullptr;
    g_object_get(settings, "gtk-titlebar-double-click", &action, nullptr);
    std::optional<std::string> found = action ? std::optional<std::string>(action) : std::nullopt;
    // g_object_get returned a copy of the string, which is ours to free once it is in the result.
    g_free(action);
    return found;
}

void applyApplicationTheme(const std::optional<std::string>& theme) {
    auto* settings = gtk_settings_get_default();
    if (!settings) return;
    // The desktop's own choice, read before the first change.
    static const gboolean desktopPrefersDark = [settings] {
        // Runs once, on the first call that finds settings. Reading later would return the value
        // this function had set itself.
        gboolean dark = FALSE;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
        return dark;
    }();
    // "dark" gives TRUE, any other given string gives FALSE, and none brings back the remembered
    // value.
    const gboolean dark = theme ? *theme == "dark" : desktopPrefersDark;
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

} // namespace quorin
