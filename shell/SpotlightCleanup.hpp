#pragma once
// Taking the notes out of system search when the person switches it off: each place that has
// an index marker has its search domain deleted, and the marker goes whether or not the
// deletion worked, so a later switch-on starts clean. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/Task.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view spotlightMarkerPrefix = "spotlight.indexed.";

// Deletes every search entry of a domain; may fail.
using DeleteSearchDomain = std::function<Task<void>(std::string domain)>;

// "com.quorin.notes.", the custom data folder's tag and "." when there is one, then the place.
std::string searchDomain(const std::string& placeId, const std::optional<std::string>& dataFolderTag);

// The places in the order of their markers. Without a search service nothing is deleted, but
// the markers still go.
Task<void> clearSearchIndex(Defaults& defaults, std::optional<std::string> dataFolderTag,
                            DeleteSearchDomain deleteDomain);

} // namespace quorin
