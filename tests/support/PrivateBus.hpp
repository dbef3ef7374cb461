#pragma once
// A bus of the test's own (a dbus-daemon with the session configuration), for services that
// must not meet a shared bus: a Secret Service that never answers, a stand-in logind or
// notification server. It ends with the object.
#include <gio/gio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>

namespace quorin::testing {

class PrivateBus {
  public:
    PrivateBus() {
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
        int out = -1;
        GError* error = nullptr;
        // Its complaints about the file limit of an unprivileged user are noise in the test output.
        auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDERR_TO_DEV_NULL);
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, nullptr, &out,
                                      nullptr, &error)) {
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error("cannot start dbus-daemon: " + message);
        }
        // The daemon prints its address on one line once it listens.
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n')
            busAddress += c;
        ::close(out);
        if (busAddress.empty()) {
            stop();
            throw std::runtime_error("dbus-daemon printed no address");
        }
    }
    ~PrivateBus() { stop(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return busAddress; }

    // A new connection to the bus, for the caller to unref; throws when the bus refuses it.
    GDBusConnection* connect() const {
        auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GError* error = nullptr;
        GDBusConnection* connection =
            g_dbus_connection_new_for_address_sync(busAddress.c_str(), flags, nullptr, nullptr, &error);
        if (!connection) {
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error("cannot connect to the private bus: " + message);
        }
        return connection;
    }

  private:
    void stop() {
        ::kill(pid, SIGTERM);
        int ignored = 0;
        ::waitpid(pid, &ignored, 0);
    }

    pid_t pid = -1;
    std::string busAddress;
};

} // namespace quorin::testing
