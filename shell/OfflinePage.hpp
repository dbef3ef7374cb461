#pragma once
// The page shown in place of one that could not load, at "app://quorin/_quorin-offline".
#include <string_view>

namespace quorin {

inline constexpr std::string_view offlinePagePath = "/_quorin-offline";
inline constexpr std::string_view offlinePagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'";

// Its "Try again" button, and the window coming back online, go to the address in the query
// item "url" when it is one of the application's own pages, else to the start page.
extern const std::string_view offlinePage;

} // namespace quorin
