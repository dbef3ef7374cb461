/*
 * Builds the error for a feature absent from this build, and turns a BridgeError into the JSON
 * form of a failure.
 */
#include "shell/BridgeError.hpp"

#include "shell/BridgeTexts.hpp"

namespace quorin {

BridgeError unavailableInBuild(std::string_view name) {
    return BridgeError("unavailable", std::string(name) + std::string(bridgeTexts::notInBuildSuffix));
}

json::Json errorObject(const BridgeError& error) {
    json::Json object = {{"code", error.code}, {"message", error.message}};
    if (error.path) object["path"] = *error.path;
    return object;
}

} // namespace quorin
