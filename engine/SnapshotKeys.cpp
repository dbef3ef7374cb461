#include "engine/SnapshotKeys.hpp"

#include <algorithm>
#include <array>

namespace quorin {

namespace {

constexpr std::array<std::string_view, 7> exactKeys{
    "session", "home", "folders.tree", "places.list", "places", "tasks.counts", "sidebar.layout",
};

// Followed by at least one character: a place, a space, a list's filter and sort.
constexpr std::array<std::string_view, 7> keyFamilies{
    "session.", "home.", "folders.tree.", "list.", "tasks.", "account.", "notifications.",
};

} // namespace

bool isSnapshotKeyAllowed(std::string_view key) {
    if (std::find(exactKeys.begin(), exactKeys.end(), key) != exactKeys.end()) return true;
    return std::any_of(keyFamilies.begin(), keyFamilies.end(), [key](std::string_view family) {
        return key.size() > family.size() && key.starts_with(family);
    });
}

} // namespace quorin
