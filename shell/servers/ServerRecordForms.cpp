/*
 * Parses the stored record afresh with serverFromJson on each call; a refused record gives
 * nullopt, an empty list or JSON null, depending on the method.
 */
#include "shell/servers/ServerRecordForms.hpp"

#include "shell/servers/ShellServer.hpp"

namespace quorin {

std::optional<json::Json> ServerRecordForms::decode(const json::Json& stored) const {
    const auto server = serverFromJson(stored);
    if (!server) return std::nullopt;
    // Writing the parsed record out again drops keys that serverJson does not write.
    return serverJson(*server);
}

std::vector<std::string> ServerRecordForms::candidateOrigins(const json::Json& stored) const {
    const auto server = serverFromJson(stored);
    if (!server) return {};
    return ShellServer::candidateOrigins(*server);
}

json::Json ServerRecordForms::pageForm(const json::Json& stored) const {
    const auto server = serverFromJson(stored);
    if (!server) return nullptr;
    return placeOriginFromServer(*server);
}

} // namespace quorin
