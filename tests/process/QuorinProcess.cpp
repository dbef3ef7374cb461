/*
 * Runs the program as a child process with its own environment and a file for its standard error.
 * The constructor spawns it, and from then on the stored wait status steers the rest: while it is
 * empty the child has not been reaped and its pid can be signalled, and waitForExit fills it once.
 * The destructor kills and reaps a child still without a status, then removes the error file. The
 * quit action takes another road, over the session bus, to an id derived from the data folder.
 */
#include "tests/process/QuorinProcess.hpp"

#include "platform/Files.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/HostConfiguration.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace quorin::testing {

QuorinProcess::QuorinProcess(Options given) : options(std::move(given)) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        // Split at the first equals sign, so a value may contain more of them: A=b=c gives A and
        // b=c.
        if (const auto equals = text.find('='); equals != std::string_view::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    variables["QUORIN_USER_DATA"] = options.dataFolder.string();
    variables["QUORIN_SHELL_DIR"] = options.bundle.string();
    variables["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1";
    // Applied last, so a test's own values win over the inherited ones and the three set above.
    for (const auto& [name, value] : options.environment)
        variables[name] = value;
    std::vector<std::string> lines;
    for (const auto& [name, value] : variables)
        lines.push_back(name + "=" + value);
    // Pointers into the lines are taken only once that vector is complete; adding a line later
    // could move the strings and leave the pointers dangling.
    std::vector<char*> environment;
    for (auto& line : lines)
        environment.push_back(line.data());
    environment.push_back(nullptr);

    std::filesystem::create_directories(options.dataFolder);
    // The time and this object's address keep processes that share a parent folder from writing to
    // the same file.
    errorFile = options.dataFolder.parent_path() / ("quorin-stderr-" + std::to_string(::time(nullptr)) + "-" +
                                                    std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::string program = QUORIN_PROGRAM;
    std::vector<char*> arguments{program.data()};
    for (auto& argument : options.arguments)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    // The error number is the return value here, not errno. The throw leaves the object unbuilt,
    // so the destructor never runs with a pid that was not set.
    const int failed =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error(std::string("cannot start quorin: ") + std::strerror(failed));
}

QuorinProcess::~QuorinProcess() {
    if (!status) {
        ::kill(pid, SIGKILL);
        int ignored = 0;
        ::waitpid(pid, &ignored, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(errorFile, ignored);
}

void QuorinProcess::signal(int number) const {
    // Once reaped, the pid may belong to another process.
    if (!status) ::kill(pid, number);
}

bool QuorinProcess::activateQuit() const {
    HostEnvironment environment;
    // The same data folder gives the same tag, and so the id under which the running instance is
    // reached.
    environment.variables = {{"QUORIN_USER_DATA", options.dataFolder.string()}};
    const HostConfiguration config(environment);
    const auto id = applicationId(config.dataFolderTag());
    // GApplication exports its actions at a path made from the id: a.b-c becomes /a/b_c.
    std::string path = "/" + id;
    for (auto& c : path)
        if (c == '.')
            c = '/';
        else if (c == '-')
            c = '_';
    // This is the bus of the test's own environment; an address given in the options is not
    // consulted.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, id.c_str(), path.c_str(), "org.gtk.Actions", "Activate",
        g_variant_new("(s@av@a{sv})", "quit", g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                      g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
    // Only compared with null; the reply itself was already released.
    return reply != nullptr;
}

std::optional<int> QuorinProcess::waitForExit(std::chrono::milliseconds bound) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!status) {
        int raw = 0;
        const pid_t ended = ::waitpid(pid, &raw, WNOHANG);
        if (ended == pid) {
            status = raw;
            break;
        }
        // Checked after the poll, so even a bound of zero looks at the child once. An empty result
        // means it was still running.
        if (std::chrono::steady_clock::now() > giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

std::string QuorinProcess::errors() const {
    std::error_code missing;
    if (!std::filesystem::exists(errorFile, missing)) return {};
    return toString(files::readAll(errorFile));
}

// The marks are searched in the whole error output, so a fault counts even if the program went on
// and exited with 0.
bool QuorinProcess::reportedFault() const {
    const auto text = errors();
    for (const auto* mark :
         {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: "})
        if (text.find(mark) != std::string::npos) return true;
    return false;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exited " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

} // namespace quorin::testing
