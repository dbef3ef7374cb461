/*
 * Maps a request for one id onto the two tables of BridgeBodies: a POST fills the call table and a
 * GET empties an entry of the reply table, so a posted body can't be fetched back here.
 */
#include "shell/BodiesRoute.hpp"

#include "shell/BridgeTexts.hpp"

namespace quorin {

SchemeResponse bodiesResponse(std::string_view id, std::string_view method, std::optional<Bytes> body,
                              BridgeBodies& bodies) {
    if (!BridgeBodies::isValidId(id)) return textResponse(400, bridgeTexts::badId);
    if (method == "POST") {
        // The id has already passed, so false can only mean a body over the size limit. A missing
        // body is stored as an empty one.
        if (!bodies.storeCallBody(id, std::move(body).value_or(Bytes{})))
            return textResponse(413, bridgeTexts::tooBig);
        return {200,
                {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                toBytes(R"({"ok":true})")};
    }
    if (method == "GET") {
        // Taking removes the body, so a second GET for the same id answers 404.
        auto reply = bodies.takeReplyBody(id);
        if (!reply) return textResponse(404, bridgeTexts::notFound);
        return {200,
                {{"Content-Type", "application/json"},
                 {"Cache-Control", "no-store"},
                 {"X-Content-Type-Options", "nosniff"}},
                std::move(*reply)};
    }
    return textResponse(405, bridgeTexts::methodNotAllowed, {{"Allow", "GET, POST"}});
}

} // namespace quorin
