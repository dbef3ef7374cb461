/*
 * Keeps the map from place to client, where registering a place again replaces its client and an
 * unknown place yields null.
 */
#include "engine/EngineRouter.hpp"

namespace quorin {

void EngineRouter::registerClient(std::shared_ptr<EngineClient> client) {
    // The move is only a cast until the map stores the value, so client->place() reads a valid
    // pointer in whichever order the arguments are evaluated.
    clients_.mutate([&](Clients& all) { all.insert_or_assign(client->place(), std::move(client)); });
}

void EngineRouter::remove(const std::string& place) {
    clients_.mutate([&](Clients& all) { all.erase(place); });
}

std::shared_ptr<EngineClient> EngineRouter::client(const std::string& place) const {
    auto found = clients_.current().find(place);
    return found == clients_.current().end() ? nullptr : found->second;
}

EngineFailure EngineRouter::placeMismatch() {
    return EngineFailure::engine(contract::EngineError{
        "place_mismatch", std::string(engine_texts::placeMismatchMessage), std::nullopt});
}

} // namespace quorin
