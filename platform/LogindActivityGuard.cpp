/*
 * Asks logind over D-Bus for a sleep inhibitor and wraps the descriptor it returns in an activity,
 * whose destruction ends the inhibition. The connection is made on the first begin and kept for
 * later ones. The first failure, in connecting or in a call, marks the guard unusable for good,
 * and begin then returns activities that hold an empty descriptor. The mutex taken in begin covers
 * the connection state, so bus and giveUp must run under it.
 */
#include "platform/LogindActivityGuard.hpp"

#include "platform/Files.hpp"

#include <gio/gunixfdlist.h>

namespace quorin {
namespace {

// A page write waits for this at most; logind answers in microseconds when it runs.
constexpr int callTimeoutMs = 500;

} // namespace

// Holds the inhibitor's descriptor; logind lifts the inhibitor when it is closed.
class LogindActivityGuard::Inhibitor final : public Activity {
  public:
    explicit Inhibitor(files::Fd fd) : fd(std::move(fd)) {}

  private:
    files::Fd fd;
};

LogindActivityGuard::LogindActivityGuard(std::string who, std::optional<std::string> busAddress)
    : who(std::move(who)), busAddress(std::move(busAddress)) {}

LogindActivityGuard::~LogindActivityGuard() {
    if (connection) g_object_unref(connection);
}

// Takes ownership of `error`, which may be null. Dropping the connection as well leaves nothing
// for the destructor to release twice.
void LogindActivityGuard::giveUp(GError* error) {
    unusable = true;
    log.info({"sleep inhibitors are not available: ", Log::Public(error ? error->message : "no answer")});
    if (error) g_error_free(error);
    if (connection) {
        g_object_unref(connection);
        connection = nullptr;
    }
}

GDBusConnection* LogindActivityGuard::bus() {
    if (unusable) return nullptr;
    if (tried) return connection;
    tried = true;
    GError* error = nullptr;
    if (busAddress) {
        // A connection opened by address must be told that a message bus is at the other end; it
        // then registers and gets the unique name needed to call services.
        auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection =
            g_dbus_connection_new_for_address_sync(busAddress->c_str(), flags, nullptr, nullptr, &error);
    } else {
        connection = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    }
    if (!connection) giveUp(error);
    return connection;
}

std::unique_ptr<ActivityGuard::Activity> LogindActivityGuard::begin(std::string_view reason) {
    std::lock_guard lock(mutex);
    GDBusConnection* connection = bus();
    if (!connection) return std::make_unique<Inhibitor>(files::Fd());

    std::string why(reason);
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    // The call takes over the floating argument tuple. A reply of another type than "(h)" counts
    // as an error, as does a timeout. A "delay" inhibitor holds sleep back for a limited time and
    // cannot forbid it.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
        "Inhibit", g_variant_new("(ssss)", "sleep", who.c_str(), why.c_str(), "delay"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &fds, nullptr, &error);
    if (!reply) {
        giveUp(error);
        return std::make_unique<Inhibitor>(files::Fd());
    }
    // The "h" value is an index into the descriptor list that came with the reply, not a
    // descriptor itself.
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    files::Fd fd;
    if (fds) {
        // g_unix_fd_list_get returns a duplicate that the Fd then owns; releasing the list closes
        // the list's own copy, and the inhibitor lasts as long as the duplicate is open.
        fd = files::Fd(g_unix_fd_list_get(fds, index, nullptr));
        g_object_unref(fds);
    }
    return std::make_unique<Inhibitor>(std::move(fd));
}

} // namespace quorin
