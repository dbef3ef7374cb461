/*
 * Finds the indexed places by their marker keys and, one after another, asks for each place's
 * search domain to be deleted before removing its marker.
 */
#include "shell/SpotlightCleanup.hpp"

#include "platform/Log.hpp"

namespace quorin {

std::string searchDomain(const std::string& placeId, const std::optional<std::string>& dataFolderTag) {
    // With the tag "work", place "p1" gives "com.quorin.notes.work.p1"; without a tag,
    // "com.quorin.notes.p1".
    std::string domain = "com.quorin.notes.";
    if (dataFolderTag) domain += *dataFolderTag + ".";
    return domain + placeId;
}

Task<void> clearSearchIndex(Defaults& defaults, std::optional<std::string> dataFolderTag,
                            DeleteSearchDomain deleteDomain) {
    // The places are gathered first, because the loop below removes keys from the same store.
    std::vector<std::string> places;
    for (const auto& key : defaults.keys())
        if (key.starts_with(spotlightMarkerPrefix))
            places.push_back(key.substr(spotlightMarkerPrefix.size()));
    for (const auto& place : places) {
        if (deleteDomain) {
            auto domain = searchDomain(place, dataFolderTag);
            try {
                co_await deleteDomain(std::move(domain));
            } catch (const std::exception& error) {
                Log("com.quorin.shell", "search")
                    .error({"a search domain stayed: ", Log::Private(error.what())});
            }
        }
        defaults.remove(std::string(spotlightMarkerPrefix) + place);
    }
}

} // namespace quorin
