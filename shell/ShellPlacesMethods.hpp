#pragma once
// The place methods of the shell bridge, over the places service. The calling page's place
// is the call's context.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/places/Places.hpp"

namespace quorin::shellMethods {

// {"mode": "local" or "account"}; anything else fails "invalid_argument" "Unknown mode". Answers {}.
Task<json::Json> setMode(ShellCall call, places::Places& places);
// Answers {"places": [...]}.
Task<json::Json> placesList(ShellCall call, places::Places& places);
// {"id": a saved place, "path"}; the windows change place after the answer. An unknown id
// fails "invalid_argument" "That place isn't on this Mac.". Answers {}.
Task<json::Json> placesSwitch(ShellCall call, places::Places& places);
// The page's report on its place, kept as the places service sees fit. Answers {}.
Task<json::Json> placesDescribe(ShellCall call, places::Places& places);
// {"id": a saved account place, "next"}; anything else fails "invalid_argument" "That account
// isn't on this Mac.". Answers {} once signed out.
Task<json::Json> placesSignOut(ShellCall call, places::Places& places);
// Answers {} once the library is forgotten.
Task<json::Json> placesForgetLibrary(ShellCall call, places::Places& places);
// {"id"}; an absent or unknown id changes nothing. Answers {}.
Task<json::Json> placesSetQuickAdd(ShellCall call, places::Places& places);

} // namespace quorin::shellMethods
