/*
 * Answers a page's two server calls: one turns the servers found nearby into a JSON list, the
 * other connects to the given address, hands the resulting record on and answers its page form.
 */
#include "shell/ShellServerMethods.hpp"

#include "shell/BridgeError.hpp"

#include <variant>

namespace quorin::shellMethods {

Task<json::Json> placesLocalServers(ShellCall, LocalServers& servers) {
    const auto entries = co_await servers.list(localServersWait);
    auto list = json::Json::array();
    for (const auto& entry : entries)
        list.push_back(localServerJson(entry));
    co_return json::Json{{"servers", std::move(list)}};
}

Task<json::Json> placesAddServer(ShellCall call, const ServerAdding& adding) {
    // Options that are not an object give the same end iterator as a missing key, so both cases
    // end up with the empty address.
    const auto origin = call.options.is_object() ? call.options.find("origin") : call.options.end();
    std::string address =
        origin != call.options.end() && origin->is_string() ? origin->get<std::string>() : "";
    auto cloudService = adding.cloudService ? adding.cloudService() : std::nullopt;
    auto result = co_await ShellServer::connect(adding.documents, std::move(address), adding.appVersion,
                                                std::move(cloudService));
    if (const auto* problem = std::get_if<ShellServer::Problem>(&result))
        throw BridgeError(problem->code, problem->message);
    const auto& server = std::get<ShellServer>(result);
    // Only a connected record gets this far, so a failed attempt hands nothing on.
    if (adding.useServer) adding.useServer(server);
    co_return json::Json{{"value", placeOriginFromServer(server)}};
}

} // namespace quorin::shellMethods
