/*
 * Keeps the state of one launcher entry, a count and an optional menu, and broadcasts it over
 * D-Bus whenever the count is set or the menu starts being served. Both paths end in update(),
 * which connects on demand and builds the signal from the stored members.
 */
#include "platform/UnityLauncherEntry.hpp"

#include "platform/Log.hpp"

namespace quorin {

UnityLauncherEntry::UnityLauncherEntry(std::string desktopEntry, GDBusConnection* bus)
    : entry(std::move(desktopEntry)), connection(bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr) {}

UnityLauncherEntry::~UnityLauncherEntry() {
    // The menu is served on this connection, so it goes before the reference is released.
    menu.reset();
    if (connection) g_object_unref(connection);
}

bool UnityLauncherEntry::connect() {
    // Without a session bus there is no dock to tell.
    if (!connection) connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return connection != nullptr;
}

void UnityLauncherEntry::show(std::int64_t shown) {
    // Stored before sending, so a count set while there is no bus goes out with a later update.
    count = shown;
    update();
}

void UnityLauncherEntry::serveMenu(DBusMenuServer::Build build) {
    // A second call while a menu is served does nothing, and its build is dropped.
    if (menu || !connect()) return;
    menu = std::make_unique<DBusMenuServer>(connection, menuPath, std::move(build));
    GError* error = nullptr;
    if (!menu->serve(&error)) {
        Log("com.quorin.shell", "launcher")
            .error({"the launcher menu could not be served: ", error->message});
        g_error_free(error);
        // Without this, update() would announce a path that nobody serves, and a later serveMenu()
        // would return at once.
        menu.reset();
        return;
    }
    update();
}

void UnityLauncherEntry::menuChanged() {
    if (menu) menu->refresh();
}

// Every update carries the whole entry, so a dock that missed one learns all of it from the next.
void UnityLauncherEntry::update() {
    if (!connect()) return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // Until the first show() there is no count, so serving the menu alone sends no badge
    // properties.
    if (count) {
        g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(*count));
        g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(*count > 0));
    }
    if (menu)
        g_variant_builder_add(&properties, "{sv}", "quicklist", g_variant_new_string(menu->path().c_str()));
    const auto uri = "application://" + entry;
    // g_variant_new uses up the builder, and the emit call takes the floating result, so neither
    // is freed here.
    g_dbus_connection_emit_signal(connection, nullptr, objectPath, "com.canonical.Unity.LauncherEntry",
                                  "Update", g_variant_new("(sa{sv})", uri.c_str(), &properties), nullptr);
}

} // namespace quorin
