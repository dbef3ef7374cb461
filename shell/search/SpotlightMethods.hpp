#pragma once
// The pages' system-search calls "indexSpotlight" and "spotlightState", for the calling page's
// place ("default" when it has none).
#include "shell/DesktopMethods.hpp"
#include "shell/search/Spotlight.hpp"

#include <optional>
#include <set>
#include <vector>

namespace quorin::search {

struct IndexBatch {
    std::vector<Note> notes;
    std::optional<std::set<std::string>> keep;
    std::set<std::string> remove;
};

// "items": the notes of the first 50 entries that decode, none at all unless every entry is
// an object; "keep" and "remove": the strings among the first 50,000 entries, no keep set
// unless "keep" is an array.
IndexBatch indexBatch(const json::Json& options);

void registerSpotlightMethods(DesktopMethods& methods, Spotlight& spotlight);

} // namespace quorin::search
