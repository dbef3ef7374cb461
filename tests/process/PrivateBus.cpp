/*
 * Runs a dbus-daemon as a child process: the constructor returns once the address has been read
 * from its output, and the destructor ends the daemon and waits for it.
 */
#include "tests/process/PrivateBus.hpp"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace quorin::testing {

PrivateBus::PrivateBus() {
    // Without --nofork the daemon could leave pid behind as a finished parent, and the
    // destructor's signal would miss it. G_SPAWN_DO_NOT_REAP_CHILD likewise leaves the child for
    // waitpid.
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
    int out = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                  nullptr, nullptr, &pid, nullptr, &out, nullptr, &error)) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot start dbus-daemon: " + message);
    }
    // The daemon prints its address on one line once it listens.
    char c = 0;
    while (::read(out, &c, 1) == 1 && c != '\n')
        busAddress += c;
    ::close(out);
    // Empty when the output closed before an address came, as when the daemon exits at once.
    if (busAddress.empty()) throw std::runtime_error("dbus-daemon printed no address");
}

PrivateBus::~PrivateBus() {
    ::kill(pid, SIGTERM);
    int ignored = 0;
    ::waitpid(pid, &ignored, 0);
}

} // namespace quorin::testing
