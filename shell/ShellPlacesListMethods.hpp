#pragma once
// The shell methods answered from the saved places list alone.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/places/SavedPlaces.hpp"

namespace quorin::shellMethods {

// Answers {"value": the quick-add place when it names a saved place, else the current place,
// else null}. Takes no options.
Task<json::Json> placesQuickAdd(ShellCall call, places::SavedPlaces& places);

} // namespace quorin::shellMethods
