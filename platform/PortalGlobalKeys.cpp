/*
 * Asks the desktop portal over D-Bus for one global shortcut, as a chain of asynchronous steps.
 * grab sends CreateSession, its Response leads to sessionCreated, which sends BindShortcuts, and
 * that Response leads to bound; from then on Activated signals run `pressed`. request starts a
 * step and stores its path, subscription and handler in single fields, so one step at a time can
 * be under way. Refusals, malformed answers and a session closed by the desktop meet in fail,
 * which clears the attempt through drop and then tells `refused`.
 */
#include "platform/PortalGlobalKeys.hpp"

#include "platform/Log.hpp"
#include "platform/PortalTrigger.hpp"

#include <utility>

namespace quorin {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* shortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
// The portal is started on demand; a desktop whose portal does not come up in this time has none.
constexpr int versionTimeoutMs = 5000;

Log log() {
    return Log("com.quorin.shell", "hotkey");
}

// Request and session paths end in the caller's unique name, without the colon and with
// underscores for dots, then the caller's token.
std::string portalObjectPath(GDBusConnection* connection, const char* kind, const std::string& token) {
    // With the unique name ":1.42", kind "request" and token "quorin1" this gives
    // "/org/freedesktop/portal/desktop/request/1_42/quorin1". Knowing the path beforehand is what
    // lets request subscribe before it calls.
    std::string sender = g_dbus_connection_get_unique_name(connection);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(portalPath) + "/" + kind + "/" + sender + "/" + token;
}

// The count is shared by all instances in the process, so two requests never get the same path:
// the first token is "quorin1", the next "quorin2".
std::string newToken() {
    static unsigned count = 0;
    return "quorin" + std::to_string(++count);
}

// Sent without a callback, so nothing refers back to the object that asked and the destructor can
// use it too. An error, such as a path that is already gone, goes unnoticed.
void closeObject(GDBusConnection* connection, const std::string& path, const char* interface) {
    g_dbus_connection_call(connection, portalName, path.c_str(), interface, "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void unsubscribe(GDBusConnection* connection, guint& subscription) {
    // 0 stands for no subscription and must not reach GLib. Setting it back to 0 lets drop run any
    // number of times.
    if (subscription) g_dbus_connection_signal_unsubscribe(connection, subscription);
    subscription = 0;
}

} // namespace

// Blocks the caller until the portal answers or the timeout passes. No bus, a failed call and a
// property that is not a uint32 all give none.
std::optional<std::uint32_t> globalShortcutsVersion(GDBusConnection* bus) {
    if (!bus) return std::nullopt;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, portalName, portalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", shortcutsInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        versionTimeoutMs, nullptr, &error);
    if (!reply) {
        log().debug({"no global shortcuts portal: ", Log::Public(error->message)});
        g_error_free(error);
        return std::nullopt;
    }
    GVariant* value = nullptr;
    // Get wraps the property in a variant; "v" unpacks it into a reference of our own, which is
    // released apart from the reply.
    g_variant_get(reply, "(v)", &value);
    std::optional<std::uint32_t> version;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) version = g_variant_get_uint32(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return version;
}

// Either way the object owns one reference, which the destructor gives back. Without a session bus
// the connection stays null: grab then answers false and drop has no D-Bus work to do.
PortalGlobalKeys::PortalGlobalKeys(GDBusConnection* bus) {
    if (bus)
        connection = G_DBUS_CONNECTION(g_object_ref(bus));
    else
        connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

PortalGlobalKeys::~PortalGlobalKeys() {
    drop();
    if (connection) g_object_unref(connection);
}

bool PortalGlobalKeys::grab(const KeyCombo& combo) {
    // The earlier attempt ends first, even when the new combination turns out to have no portal
    // name. In that case the answer is false, no key is held, and `refused` is not called.
    drop();
    const auto preferred = portalTrigger(combo);
    if (!connection || !preferred) return false;
    // Kept in a field because it is needed only later, when sessionCreated binds the shortcut.
    trigger = *preferred;
    cancellable = g_cancellable_new();
    const auto token = newToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    // A second token, apart from the request's, names the session. The session's path is not
    // worked out from it but read from the answer.
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(newToken().c_str()));
    request("CreateSession", token, g_variant_new("(a{sv})", &options), &PortalGlobalKeys::sessionCreated);
    return true;
}

void PortalGlobalKeys::release() {
    drop();
}

void PortalGlobalKeys::request(const char* method, const std::string& token, GVariant* parameters,
                               Answer answered) {
    // Listening before asking: the answer may come before the call returns.
    requestPath = portalObjectPath(connection, "request", token);
    // Set before the call goes out, as onResponse takes a Response without a handler for a
    // failure.
    awaiting = answered;
    responseSubscription = g_dbus_connection_signal_subscribe(
        connection, portalName, "org.freedesktop.portal.Request", "Response", requestPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onResponse, this, nullptr);
    // The call consumes the floating parameters. The cancellable is that of the current attempt,
    // so drop can detach the raw `this` that is handed over here.
    g_dbus_connection_call(connection, portalName, portalPath, shortcutsInterface, method, parameters,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, onCalled, this);
}

// Touches `self` only for an error that is not a cancellation. After drop the object may be
// destroyed before this callback runs, so any new use of `self` must stay behind that check.
void PortalGlobalKeys::onCalled(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // The answer itself comes as the request's Response.
    if (reply) {
        g_variant_unref(reply);
        return;
    }
    // A cancelled call belongs to an attempt that is over, perhaps with its keys gone.
    const bool over = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (!over) log().error({"the global shortcuts portal refused a call: ", Log::Public(error->message)});
    g_error_free(error);
    if (!over) static_cast<PortalGlobalKeys*>(self)->fail();
}

void PortalGlobalKeys::onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GVariant* parameters, gpointer data) {
    auto& self = *static_cast<PortalGlobalKeys*>(data);
    // The finished step is cleared before its handler runs, since the handler may start the next
    // step, which fills the same three fields. Clearing them afterwards would lose the new
    // request. With the path empty, drop doesn't try to close a request that has already ended.
    unsubscribe(self.connection, self.responseSubscription);
    self.requestPath.clear();
    const auto answered = std::exchange(self.awaiting, nullptr);
    if (!answered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
        self.fail();
        return;
    }
    guint32 response = 0;
    GVariant* results = nullptr;
    // "@a{sv}" hands out a new reference, released at the end. Handlers may borrow strings from
    // the results only until they return.
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    // 1: the user cancelled; 2: the desktop ended it another way.
    if (response != 0) {
        log().info({"the desktop turned the global shortcut down, response ", Log::Public(response)});
        self.fail();
    } else {
        (self.*answered)(results);
    }
    g_variant_unref(results);
}

void PortalGlobalKeys::sessionCreated(GVariant* results) {
    const gchar* handle = nullptr;
    // The handle is a string in the portal's documents, an object path in some portals.
    if (!g_variant_lookup(results, "session_handle", "&s", &handle) &&
        !g_variant_lookup(results, "session_handle", "&o", &handle)) {
        fail();
        return;
    }
    // Copied, because the handle points into the results, which onResponse releases after this
    // method.
    sessionPath = handle;
    // Both signals are subscribed to before the binding is asked for, so neither an early key
    // press nor an early close is missed.
    closedSubscription = g_dbus_connection_signal_subscribe(
        connection, portalName, "org.freedesktop.portal.Session", "Closed", sessionPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onClosed, this, nullptr);
    activatedSubscription = g_dbus_connection_signal_subscribe(
        connection, portalName, shortcutsInterface, "Activated", portalPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onActivated, this, nullptr);

    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(shortcutDescription));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string(trigger.c_str()));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    // Passing a builder for "a{sv}" ends it and takes its contents, so `properties` is not to be
    // used or cleared afterwards. The same goes for `shortcuts` and `options` in the call below.
    g_variant_builder_add(&shortcuts, "(sa{sv})", shortcutId, &properties);
    const auto token = newToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    request("BindShortcuts", token,
            g_variant_new("(oa(sa{sv})sa{sv})", sessionPath.c_str(), &shortcuts, "", &options),
            &PortalGlobalKeys::bound);
}

// Only logs what the desktop chose and changes no state, so an answer without the list is no
// failure.
void PortalGlobalKeys::bound(GVariant* results) {
    GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
    if (!shortcuts) return;
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const gchar* id = nullptr;
    GVariant* properties = nullptr;
    // g_variant_iter_loop releases `properties` itself before each new round and at the end.
    // Leaving the loop early would need an unref here.
    while (g_variant_iter_loop(&iter, "(&s@a{sv})", &id, &properties)) {
        const gchar* description = nullptr;
        if (g_strcmp0(id, shortcutId) == 0 &&
            g_variant_lookup(properties, "trigger_description", "&s", &description))
            log().debug({"the desktop bound the global shortcut to ", Log::Public(description)});
    }
    g_variant_unref(shortcuts);
}

void PortalGlobalKeys::onActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                   GVariant* parameters, gpointer data) {
    auto& self = *static_cast<PortalGlobalKeys*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
    const gchar* session = nullptr;
    const gchar* id = nullptr;
    // The strings are borrowed from the parameters and the null places skip the timestamp and the
    // options, so there is nothing to free.
    g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, nullptr, nullptr);
    // The signal comes from the portal's common path, not from the session's own, so session and
    // id must both match. Without a session the path is empty, which no object path equals.
    if (self.sessionPath != session || g_strcmp0(id, shortcutId) != 0) return;
    if (self.pressed) self.pressed();
}

void PortalGlobalKeys::onClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant*, gpointer data) {
    auto& self = *static_cast<PortalGlobalKeys*>(data);
    // Closed by the desktop: nothing is left to close.
    self.sessionPath.clear();
    // Clearing the path first keeps drop from sending Close to a session that no longer exists.
    self.fail();
}

// `refused` comes last, when the attempt is fully cleared, so it finds nothing half done and may
// call grab again.
void PortalGlobalKeys::fail() {
    drop();
    if (refused) refused();
}

// Ends the current attempt in whatever step it is, and does nothing when there is none. It never
// calls `refused`, which is why grab, release and the destructor can use it.
void PortalGlobalKeys::drop() {
    if (cancellable) {
        // The pending call still completes later, but with the cancelled error, on which onCalled
        // leaves the object alone.
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
        cancellable = nullptr;
    }
    if (!connection) return;
    // Subscriptions go before the Close calls, so that ending our own session cannot come back
    // through onClosed as a refusal.
    unsubscribe(connection, responseSubscription);
    unsubscribe(connection, activatedSubscription);
    unsubscribe(connection, closedSubscription);
    if (!requestPath.empty()) closeObject(connection, requestPath, "org.freedesktop.portal.Request");
    if (!sessionPath.empty()) closeObject(connection, sessionPath, "org.freedesktop.portal.Session");
    requestPath.clear();
    sessionPath.clear();
    awaiting = nullptr;
}

} // namespace quorin
