#pragma once
// Runs the Secret Service that never answers (the silent_secret_service program of
// SilentSecretServiceMain.cpp) on this process's session bus, for as long as the object lives.
#include <gio/gio.h>

#include <chrono>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorin::testing {

class SilentSecretService {
  public:
    struct Ending {
        int status = -1;
        std::string output;
    };

    // Starts the program with nothing but the bus's address in its environment and waits
    // until it owns "org.freedesktop.secrets". Throws, with what it printed, when it does not.
    explicit SilentSecretService(const std::string& program) {
        const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address) throw std::runtime_error("no session bus: run the tests under dbus-run-session");
        const std::string variable = std::string("DBUS_SESSION_BUS_ADDRESS=") + address;
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        char* envp[] = {const_cast<char*>(variable.c_str()), nullptr};
        GError* error = nullptr;
        if (!g_spawn_async_with_pipes(nullptr, argv, envp, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                      nullptr, &out, &err, &error)) {
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error(message);
        }
        try {
            owner = awaitOwner();
        } catch (...) {
            stop();
            throw;
        }
    }

    ~SilentSecretService() { stop(); }

    SilentSecretService(const SilentSecretService&) = delete;
    SilentSecretService& operator=(const SilentSecretService&) = delete;

    // Its unique name on the bus: libsecret's proxies address it by this name.
    const std::string& uniqueName() const { return owner; }

    // Ends it with SIGTERM and gives its wait status and everything it printed.
    Ending stop() {
        if (pid <= 0) return {};
        ::kill(pid, SIGTERM);
        Ending ending;
        ::waitpid(pid, &ending.status, 0);
        pid = 0;
        ending.output = drain(out) + drain(err);
        return ending;
    }

  private:
    std::string awaitOwner() {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error(message);
        }
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(s)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply) {
                const gchar* name = nullptr;
                g_variant_get(reply, "(&s)", &name);
                std::string found = name;
                g_variant_unref(reply);
                g_object_unref(bus);
                return found;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                g_object_unref(bus);
                throw std::runtime_error("silent_secret_service ended: " + drain(out) + drain(err));
            }
            if (std::chrono::steady_clock::now() > giveUpAt) {
                g_object_unref(bus);
                throw std::runtime_error("silent_secret_service never owned its name");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static std::string drain(int& fd) {
        std::string text;
        if (fd < 0) return text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        fd = -1;
        return text;
    }

    GPid pid = 0;
    int out = -1;
    int err = -1;
    std::string owner;
};

} // namespace quorin::testing
