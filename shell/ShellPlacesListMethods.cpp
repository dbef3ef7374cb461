/*
 * Answers from the saved state, checking the quick-add place because it may name one that the list
 * no longer holds.
 */
#include "shell/ShellPlacesListMethods.hpp"

namespace quorin::shellMethods {

Task<json::Json> placesQuickAdd(ShellCall, places::SavedPlaces& places) {
    const auto state = places.loadState();
    if (state.quickAdd && places.hasPlace(state.quickAdd)) co_return json::Json{{"value", *state.quickAdd}};
    if (state.current) co_return json::Json{{"value", *state.current}};
    co_return json::Json{{"value", nullptr}};
}

} // namespace quorin::shellMethods
