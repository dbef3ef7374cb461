// A Secret Service that never answers, as one stuck behind a prompt nobody fills in: it owns
// "org.freedesktop.secrets" on the session bus (DBUS_SESSION_BUS_ADDRESS) and keeps every
// method call it gets without replying. It prints nothing while all goes well, and ends with
// status 0 on SIGTERM or SIGINT; it ends with 1, saying why on standard error, when it cannot
// reach the bus or the name has another owner.
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <mutex>
#include <vector>

namespace {

constexpr const char* serviceName = "org.freedesktop.secrets";
constexpr guint32 doNotQueue = 4;
constexpr guint32 primaryOwner = 1;

struct Kept {
    std::mutex lock;
    std::vector<GDBusMessage*> calls;
};

// Runs on the bus's worker thread. A call taken out of the stream here never reaches the
// connection's own handlers, so not even an error reply goes back.
GDBusMessage* keepCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
        return message;
    auto& kept = *static_cast<Kept*>(data);
    std::lock_guard guard(kept.lock);
    kept.calls.push_back(message);
    return nullptr;
}

gboolean quit(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

bool ownName(GDBusConnection* bus) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", serviceName, doNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &error);
    if (!reply) {
        g_printerr("silent_secret_service: %s\n", error->message);
        g_error_free(error);
        return false;
    }
    guint32 outcome = 0;
    g_variant_get(reply, "(u)", &outcome);
    g_variant_unref(reply);
    if (outcome != primaryOwner) g_printerr("silent_secret_service: %s has another owner\n", serviceName);
    return outcome == primaryOwner;
}

} // namespace

int main() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_printerr("silent_secret_service: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    Kept kept;
    const guint filter = g_dbus_connection_add_filter(bus, keepCalls, &kept, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    const guint onTerm = g_unix_signal_add(SIGTERM, quit, loop);
    const guint onInt = g_unix_signal_add(SIGINT, quit, loop);
    const bool owned = ownName(bus);
    if (owned) g_main_loop_run(loop);

    g_source_remove(onInt);
    g_source_remove(onTerm);
    g_main_loop_unref(loop);
    // Closed first, so that no call still arrives while the kept ones are let go.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_dbus_connection_remove_filter(bus, filter);
    g_object_unref(bus);
    for (auto* call : kept.calls)
        g_object_unref(call);
    return owned ? 0 : 1;
}
