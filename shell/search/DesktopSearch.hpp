#pragma once
// What the desktop's search provider answers from: the index's matches, their names, and
// opening the note the person picks.
#include "platform/GnomeSearchProvider.hpp"
#include "platform/SearchIndex.hpp"
#include "shell/search/Spotlight.hpp"

#include <cstddef>
#include <functional>

namespace quorin::search {

// Where resources/com.quorin.Quorin.search-provider.ini finds the provider on our bus name.
inline constexpr const char* searchProviderPath = "/com/quorin/Quorin/SearchProvider";
// Results one search shows at most.
inline constexpr std::size_t searchResultLimit = 50;

// A result's name is the note's title; its description the excerpt, else the location.
// Activating opens the note; asking for every result brings the program forward.
GnomeSearchProvider::Handlers desktopSearchHandlers(SearchIndex& index, Spotlight& spotlight,
                                                    std::function<void()> showProgram);

} // namespace quorin::search
