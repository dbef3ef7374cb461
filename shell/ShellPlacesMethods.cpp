/*
 * Checks what a page asks about its places and passes it on to the places service, which does the
 * work. Handlers that are given an id look it up in the saved list first, so a bad one fails or is
 * ignored before anything changes. As coroutines they own the call but only refer to the service,
 * which must outlive their tasks.
 */
#include "shell/ShellPlacesMethods.hpp"

#include "shell/ShellOptions.hpp"
#include "shell/places/PlaceIds.hpp"

namespace quorin::shellMethods {

Task<json::Json> setMode(ShellCall call, places::Places& places) {
    const auto mode = optionString(call.options, "mode");
    // An absent mode differs from both texts and fails here too, so *mode below has a value.
    if (mode != "local" && mode != "account") throw BridgeError("invalid_argument", "Unknown mode");
    places.setMode(*mode, call.context.place);
    co_return json::Json::object();
}

Task<json::Json> placesList(ShellCall, places::Places& places) {
    auto list = co_await places.placesList();
    co_return json::Json{{"places", std::move(list)}};
}

Task<json::Json> placesSwitch(ShellCall call, places::Places& places) {
    const auto id = optionString(call.options, "id");
    if (!id || !places.saved().hasPlace(id))
        throw BridgeError("invalid_argument", "That place isn't on this Mac.");
    places.switchPlace(id, places::normalisedPath(optionString(call.options, "path")), false, true);
    co_return json::Json::object();
}

Task<json::Json> placesDescribe(ShellCall call, places::Places& places) {
    places.describePlace(call.context.place, call.options);
    co_return json::Json::object();
}

Task<json::Json> placesSignOut(ShellCall call, places::Places& places) {
    const auto id = optionString(call.options, "id");
    // A saved place that is no account place fails as well.
    if (!id || !places::accountUserId(id) || !places.saved().hasPlace(id))
        throw BridgeError("invalid_argument", "That account isn't on this Mac.");
    // Held in a local, so that a failure while making the task does not unwind a temporary inside
    // the co_await.
    auto signingOut = places.signOut(*id, optionString(call.options, "next"));
    co_await std::move(signingOut);
    co_return json::Json::object();
}

Task<json::Json> placesForgetLibrary(ShellCall, places::Places& places) {
    co_await places.forgetLibrary();
    co_return json::Json::object();
}

Task<json::Json> placesSetQuickAdd(ShellCall call, places::Places& places) {
    const auto id = optionString(call.options, "id");
    if (id && places.saved().hasPlace(id)) places.setQuickAdd(*id);
    co_return json::Json::object();
}

} // namespace quorin::shellMethods
