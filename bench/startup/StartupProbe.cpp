/*
 * Starts a program with a fresh data folder, reads its standard output through a pipe until a line
 * marks the first bridge call, and gives back the seconds that took. The child runs in a process
 * group of its own, which is killed as soon as the wait ends, whether by a match, the end of the
 * output or the time limit. A failed setup or spawn, or no matching line, gives an empty result.
 */
#include "bench/startup/StartupProbe.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorin::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries for both names are dropped first, so the child sees one value for each. With
// G_MESSAGES_DEBUG=all GLib prints its debug messages too, by default to standard output.
std::vector<std::string> childEnvironment(const std::string& dataFolder) {
    std::vector<std::string> found;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        if (!text.starts_with("QUORIN_USER_DATA=") && !text.starts_with("G_MESSAGES_DEBUG="))
            found.push_back(text);
    }
    found.push_back("QUORIN_USER_DATA=" + dataFolder);
    found.push_back("G_MESSAGES_DEBUG=all");
    return found;
}

// The pointers borrow from texts, which must stay alive and unchanged until the spawn returns; the
// closing null ends the array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> found;
    for (auto& text : texts)
        found.push_back(text.data());
    found.push_back(nullptr);
    return found;
}

// Reads lines until one is the first call; false at the end of the output or the limit.
bool waitForFirstCall(int fd, Clock::time_point deadline) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{fd, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the deadline check, which alone decides
        // when to give up.
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        const auto count = ::read(fd, buffer, sizeof buffer);
        // Zero means every write end is closed, so the parent must close its own copy after the
        // spawn.
        if (count <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(count));
        // One read may bring several lines or part of one; an unfinished line stays in pending for
        // the next read.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            if (isFirstCallLine(pending.substr(0, end))) return true;
            pending.erase(0, end + 1);
        }
    }
}

} // namespace

bool isFirstCallLine(const std::string& line) {
    if (line == "first message") return true;
    return line.find("com.quorin.bridge") != std::string::npos && line.find("call ") != std::string::npos &&
           line.find(" answered ") != std::string::npos;
}

std::optional<StartupRun> runToFirstCall(const std::vector<std::string>& command, double limitSeconds) {
    char folder[] = "/tmp/quorin-startup-XXXXXX";
    if (!::mkdtemp(folder)) return std::nullopt;
    auto arguments = command;
    auto environment = childEnvironment(folder);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 gives the child a group numbered after its own pid, so the kill of -child spares
    // this process.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    // Taken before the spawn, so process creation counts towards both the result and the limit.
    const auto started = Clock::now();
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    std::optional<StartupRun> run;
    if (failed == 0) {
        const auto limit =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
        if (waitForFirstCall(output[0], started + limit))
            run = StartupRun{std::chrono::duration<double>(Clock::now() - started).count()};
        // The WebKit helpers share the group and go with the program.
        ::kill(-child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(output[0]);
    // A failed removal is ignored rather than thrown, which keeps the measured time.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return run;
}

} // namespace quorin::bench
