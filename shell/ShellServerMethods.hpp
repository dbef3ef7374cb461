#pragma once
// The server methods of the shell bridge.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/servers/LocalServers.hpp"
#include "shell/servers/ShellServer.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quorin {
class HttpClient;
}

namespace quorin::shellMethods {

// How long the first listing waits for servers to answer.
inline constexpr std::chrono::seconds localServersWait{2};

// Takes no options; answers {"servers": [...]} with the servers found on the local network,
// never an error.
Task<json::Json> placesLocalServers(ShellCall call, LocalServers& servers);

// What adding a server needs besides the call.
struct ServerAdding {
    // Follows no redirect and keeps no cookies or cache; used for nothing but server documents.
    HttpClient& documents;
    // This application's version, as servers compare it with their minimum.
    std::string appVersion;
    // The hosted service's web-application address, as the sign-in service has it.
    std::function<std::optional<std::string>()> cloudService;
    // Hands the new record to the places service, which keeps it for the next sign-in.
    std::function<void(const ShellServer&)> useServer;
};

// Reads "origin" (absent or not a text counts as empty) and connects to the server there;
// answers {"value": the record's page form}, or fails with the problem's code and message.
Task<json::Json> placesAddServer(ShellCall call, const ServerAdding& adding);

} // namespace quorin::shellMethods
