/*
 * Shows a count on the dock icon by broadcasting a D-Bus signal that names the desktop entry. The
 * object owns one reference to its connection, whether given or fetched at the first show(), and
 * the destructor releases it.
 */
#include "platform/UnityLauncherBadge.hpp"

namespace quorin {

UnityLauncherBadge::UnityLauncherBadge(std::string desktopEntry, GDBusConnection* bus)
    : entry(std::move(desktopEntry)), connection(bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr) {}

UnityLauncherBadge::~UnityLauncherBadge() {
    if (connection) g_object_unref(connection);
}

void UnityLauncherBadge::show(std::int64_t count) {
    // Without a session bus there is no dock to tell.
    if (!connection) connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // A later call tries the bus again.
    if (!connection) return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    // A count of 0 is still sent, with count-visible false, which hides the badge.
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    const auto uri = "application://" + entry;
    g_dbus_connection_emit_signal(connection, nullptr, objectPath, "com.canonical.Unity.LauncherEntry",
                                  "Update", g_variant_new("(sa{sv})", uri.c_str(), &properties), nullptr);
}

} // namespace quorin
