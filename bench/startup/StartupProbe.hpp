#pragma once
// Starts a program in a process group of its own and waits for the line that tells the page
// reached its host: the program's first answered bridge call, or the bare window's message.
#include <optional>
#include <string>
#include <vector>

namespace quorin::bench {

struct StartupRun {
    // From just before the program is started to the line.
    double seconds = 0;
};

// True for the line that ends the wait.
bool isFirstCallLine(const std::string& line);

// Runs `command` with `QUORIN_USER_DATA` set to a fresh folder and GLib's debug messages on,
// reads its standard output up to the first call, then ends the process group and removes the
// folder. None when the program ended before it, or nothing came within `limitSeconds`.
std::optional<StartupRun> runToFirstCall(const std::vector<std::string>& command, double limitSeconds = 30);

} // namespace quorin::bench
