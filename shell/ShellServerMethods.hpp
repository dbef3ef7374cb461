#pragma once
// The server methods of the shell bridge.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/servers/LocalServers.hpp"

#include <chrono>

namespace quorin::shellMethods {

// How long the first listing waits for servers to answer.
inline constexpr std::chrono::seconds localServersWait{2};

// Takes no options; answers {"servers": [...]} with the servers found on the local network,
// never an error.
Task<json::Json> placesLocalServers(ShellCall call, LocalServers& servers);

} // namespace quorin::shellMethods
