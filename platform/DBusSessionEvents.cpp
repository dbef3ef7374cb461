/*
 * Turns D-Bus signals and low-memory warnings into one stream of session events. The constructor
 * subscribes to the signals that need no lookup and starts two asynchronous calls: one finds the
 * login session, whose object path the lock and user-switch subscriptions need, the other only
 * decides whether to log that no screensaver is present. Signals enter at onSignal and pass
 * through heard, where repeated lock and active states are dropped before report notifies the
 * subscribers. Callbacks hold a bare pointer to the object, so the destructor has to cancel the
 * calls and remove the subscriptions.
 */
#include "platform/DBusSessionEvents.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace quorin {
namespace {

constexpr const char* login1 = "org.freedesktop.login1";
constexpr const char* managerPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* screenSavers[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"};
// The calls are asynchronous; this only bounds a service that takes them and never answers.
constexpr int callTimeoutMs = 5000;

GDBusConnection* refOrNull(GDBusConnection* bus) {
    return bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr;
}

// Gives the call's reply, or null with the error; a cancelled call gives null and no error,
// and then its owner may already be gone.
GVariant* finish(GObject* bus, GAsyncResult* result, GError** error) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error);
    // The error location is dereferenced here, so callers must pass a real one, not null.
    if (!reply && g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) g_clear_error(error);
    return reply;
}

// Separates a service with no owner on the bus from one that answered with an error; only in the
// second case can another lookup help.
bool nobodyThere(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

} // namespace

std::unique_ptr<DBusSessionEvents> DBusSessionEvents::forDesktop() {
    Options options;
    options.systemBus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    options.sessionBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    options.memoryMonitor = g_memory_monitor_dup_default();
    // An empty variable counts as unset, so the lookup then begins with the process id.
    if (const char* id = std::getenv("XDG_SESSION_ID"); id && *id) options.sessionId = id;
    options.pid = ::getpid();
    auto made = std::make_unique<DBusSessionEvents>(options);
    // The constructor took references of its own, so the ones obtained here are released;
    // g_clear_object accepts the null left by a failed connection.
    g_clear_object(&options.systemBus);
    g_clear_object(&options.sessionBus);
    g_clear_object(&options.memoryMonitor);
    return made;
}

DBusSessionEvents::DBusSessionEvents(const Options& options)
    : systemBus(refOrNull(options.systemBus)), sessionBus(refOrNull(options.sessionBus)),
      memoryMonitor(options.memoryMonitor ? G_MEMORY_MONITOR(g_object_ref(options.memoryMonitor)) : nullptr),
      sessionId(options.sessionId), pid(options.pid) {
    if (systemBus) {
        listen(systemBus, login1, managerInterface, "PrepareForSleep", managerPath);
        findSession(0);
    } else {
        log.debug({"no system bus: no sleep, lock or user-switch events"});
    }
    if (sessionBus) {
        // Each screensaver uses one string as both bus name and interface. No path is given, so
        // the signal is accepted from any object, and a screensaver that starts later is heard
        // too.
        for (const char* name : screenSavers)
            listen(sessionBus, name, name, "ActiveChanged");
        lookForScreenSaver();
    } else {
        log.debug({"no session bus: no screensaver events"});
    }
    if (memoryMonitor)
        memoryHandler = g_signal_connect(memoryMonitor, "low-memory-warning", G_CALLBACK(onLowMemory), this);
}

DBusSessionEvents::~DBusSessionEvents() {
    // A cancelled call still runs its callback later from the main loop. finish then gives neither
    // reply nor error, and the callback returns before it touches the destroyed object.
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    // The list borrows its connections, so this has to run before the buses are released below.
    for (auto [bus, id] : subscriptions)
        g_dbus_connection_signal_unsubscribe(bus, id);
    if (memoryMonitor) {
        // Others may keep the monitor alive after this object is gone, so dropping the reference
        // alone would not stop the handler.
        g_signal_handler_disconnect(memoryMonitor, memoryHandler);
        g_object_unref(memoryMonitor);
    }
    g_clear_object(&systemBus);
    g_clear_object(&sessionBus);
}

Subscription DBusSessionEvents::subscribe(Handler handler) {
    return events.subscribe(std::move(handler));
}

void DBusSessionEvents::listen(GDBusConnection* bus, const char* sender, const char* interface,
                               const char* member, const char* path, const char* arg0) {
    guint id = g_dbus_connection_signal_subscribe(bus, sender, interface, member, path, arg0,
                                                  G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
    subscriptions.emplace_back(bus, id);
}

// Tries the session named by id, then the one of the process, then logind's "auto".
void DBusSessionEvents::findSession(int step) {
    // Kept for onSessionFound, which goes on with the next step after an error. With id "3" the
    // order is GetSession("3"), GetSessionByPID(pid), GetSession("auto"); a third error leads to
    // step 3, which logs and gives up.
    lookupStep = step;
    const char* method = "GetSession";
    GVariant* arguments = nullptr;
    switch (step) {
    case 0:
        if (!sessionId) return findSession(1);
        arguments = g_variant_new("(s)", sessionId->c_str());
        break;
    case 1:
        method = "GetSessionByPID";
        arguments = g_variant_new("(u)", static_cast<guint32>(pid));
        break;
    case 2:
        arguments = g_variant_new("(s)", "auto");
        break;
    default:
        log.debug({"logind knows no session of this process: no lock or user-switch events"});
        return;
    }
    // The call takes over the floating arguments. A reply that is not a single object path comes
    // back as an error, and so moves the lookup on as well.
    g_dbus_connection_call(systemBus, login1, managerPath, managerInterface, method, arguments,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMs, cancellable,
                           onSessionFound, this);
}

void DBusSessionEvents::onSessionFound(GObject* bus, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = finish(bus, result, &error);
    if (!reply && !error) return;
    auto& self = *static_cast<DBusSessionEvents*>(data);
    if (!reply) {
        // The error is examined before it is freed. An absent logind ends the lookup, as the
        // remaining steps would ask the same service; a timeout counts as an ordinary error and
        // tries the next step.
        const bool absent = nobodyThere(error);
        g_error_free(error);
        if (absent)
            self.log.debug({"logind is not on the system bus: no sleep, lock or user-switch events"});
        else
            self.findSession(self.lookupStep + 1);
        return;
    }
    const gchar* path = nullptr;
    // The path is borrowed from the reply, which therefore must stay referenced until the last use
    // below.
    g_variant_get(reply, "(&o)", &path);
    self.listen(self.systemBus, login1, sessionInterface, "Lock", path);
    self.listen(self.systemBus, login1, sessionInterface, "Unlock", path);
    // The first argument of PropertiesChanged names the interface that changed; filtering on it
    // keeps out changes to the object's other interfaces.
    self.listen(self.systemBus, login1, propertiesInterface, "PropertiesChanged", path, sessionInterface);
    self.log.debug({"following the login session ", Log::Public(path)});
    g_variant_unref(reply);
}

// ListNames gives the names that have an owner now. The answer affects only the log line, since
// the signals are already subscribed.
void DBusSessionEvents::lookForScreenSaver() {
    g_dbus_connection_call(sessionBus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListNames", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, cancellable, onNamesListed, this);
}

void DBusSessionEvents::onNamesListed(GObject* bus, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = finish(bus, result, &error);
    if (!reply && !error) return;
    auto& self = *static_cast<DBusSessionEvents*>(data);
    bool found = false;
    if (reply) {
        GVariantIter* names = nullptr;
        const gchar* name = nullptr;
        g_variant_get(reply, "(as)", &names);
        while (g_variant_iter_next(names, "&s", &name))
            for (const char* screenSaver : screenSavers)
                found = found || std::strcmp(name, screenSaver) == 0;
        g_variant_iter_free(names);
        g_variant_unref(reply);
    }
    // A failed call is treated like a list without a screensaver.
    if (error) g_error_free(error);
    if (!found) self.log.debug({"no screensaver on the session bus: no screensaver events"});
}

void DBusSessionEvents::onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                 const gchar* member, GVariant* parameters, gpointer self) {
    static_cast<DBusSessionEvents*>(self)->heard(interface, member, parameters);
}

void DBusSessionEvents::heard(const gchar* interface, const gchar* member, GVariant* parameters) {
    const std::string_view name(member);
    // GVariant writes a "b" as a gboolean, which is wider than a C++ bool, so the variable must
    // have this type.
    gboolean flag = FALSE;
    if (name == "PrepareForSleep" || name == "ActiveChanged") {
        // The payload comes from another process; one of an unexpected type is ignored, because
        // unpacking it with the wrong format would be an error.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
        g_variant_get(parameters, "(b)", &flag);
        if (name == "ActiveChanged")
            screen(flag);
        else
            report(flag ? SessionEvent::willSleep : SessionEvent::didWake);
    } else if (std::string_view(interface) == sessionInterface) {
        // Lock and Unlock are the only members subscribed on this interface, so anything but Lock
        // means Unlock.
        screen(name == "Lock");
    } else if (name == "PropertiesChanged") {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
        // Child 1 is the dictionary of new values, returned with a reference to release. A change
        // that leaves out Active is ignored below.
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        const bool found = g_variant_lookup(changed, "Active", "b", &flag);
        g_variant_unref(changed);
        // The state is empty at first, so the first value is reported whichever it is; after true,
        // a second true is dropped.
        if (!found || sessionActive == static_cast<bool>(flag)) return;
        sessionActive = flag;
        report(flag ? SessionEvent::sessionResumed : SessionEvent::sessionResigned);
    }
}

// Shared by logind and the screensaver. Lock followed by ActiveChanged(true) gives one
// screenLocked; the first of ActiveChanged(false) and Unlock then gives screenUnlocked, and the
// other is dropped.
void DBusSessionEvents::screen(bool locked) {
    if (screenLocked == locked) return;
    screenLocked = locked;
    report(locked ? SessionEvent::screenLocked : SessionEvent::screenUnlocked);
}

// The low and medium levels give memoryWarning. No state is compared here, so repeated warnings
// are each reported.
void DBusSessionEvents::onLowMemory(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self) {
    static_cast<DBusSessionEvents*>(self)->report(level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL
                                                      ? SessionEvent::memoryCritical
                                                      : SessionEvent::memoryWarning);
}

} // namespace quorin
