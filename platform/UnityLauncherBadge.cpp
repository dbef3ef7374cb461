#include "platform/UnityLauncherBadge.hpp"

#include <gio/gio.h>

namespace quorin {

void UnityLauncherBadge::show(std::int64_t count) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    const auto uri = "application://" + entry;
    g_dbus_connection_emit_signal(bus, nullptr, "/com/quorin/Quorin/LauncherEntry",
                                  "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", uri.c_str(), &properties), nullptr);
    g_object_unref(bus);
}

} // namespace quorin
