/*
 * Offers system search to the pages as two desktop methods: one hands a batch of notes to
 * Spotlight, the other reports what is already recorded. indexBatch checks a page's options and
 * cuts them to size first, leaving out parts of the wrong JSON type. The place comes from the
 * router, not from the options.
 */
#include "shell/search/SpotlightMethods.hpp"

#include "shell/DesktopRouter.hpp"

#include <algorithm>

namespace quorin::search {
namespace {

constexpr std::size_t batchLimit = 50;
constexpr std::size_t idListLimit = 50'000;

// The pointer leads into the options, so it is valid only while they live unchanged.
const json::Json* arrayAt(const json::Json& options, const char* key) {
    if (!options.is_object()) return nullptr;
    const auto found = options.find(key);
    return found != options.end() && found->is_array() ? &*found : nullptr;
}

std::set<std::string> idSet(const json::Json& list) {
    std::set<std::string> ids;
    const auto count = std::min(list.size(), idListLimit);
    for (std::size_t i = 0; i < count; ++i)
        if (list[i].is_string()) ids.insert(list[i].get<std::string>());
    return ids;
}

std::string placeOf(const DesktopRouter& router) {
    return router.place().value_or(std::string(defaultPlace));
}

Task<json::Json> indexSpotlight(Spotlight& spotlight, std::string place, json::Json options) {
    auto batch = indexBatch(options);
    co_await spotlight.indexNotes(std::move(place), std::move(batch.notes), std::move(batch.keep),
                                  std::move(batch.remove));
    co_return json::Json::object();
}

Task<json::Json> spotlightState(Spotlight& spotlight, std::string place) {
    co_return spotlight.stateForPage(place);
}

} // namespace

IndexBatch indexBatch(const json::Json& options) {
    IndexBatch batch;
    // A single item that is not an object voids all items, while keep and remove still count.
    if (const auto* items = arrayAt(options, "items");
        items && std::ranges::all_of(*items, [](const json::Json& item) { return item.is_object(); })) {
        // The limit counts items looked at, not notes gained: of 60 items the last 10 are ignored.
        const auto count = std::min(items->size(), batchLimit);
        for (std::size_t i = 0; i < count; ++i)
            if (auto note = Note::fromPage((*items)[i])) batch.notes.push_back(std::move(*note));
    }
    // An absent list leaves keep unset, which differs from an empty list: that one keeps nothing
    // outside the batch.
    if (const auto* keep = arrayAt(options, "keep")) batch.keep = idSet(*keep);
    if (const auto* remove = arrayAt(options, "remove")) batch.remove = idSet(*remove);
    return batch;
}

void registerSpotlightMethods(DesktopMethods& methods, Spotlight& spotlight) {
    methods.add("indexSpotlight", [&spotlight](json::Json options, DesktopRouter& router) {
        return indexSpotlight(spotlight, placeOf(router), std::move(options));
    });
    methods.add("spotlightState", [&spotlight](json::Json, DesktopRouter& router) {
        return spotlightState(spotlight, placeOf(router));
    });
}

} // namespace quorin::search
