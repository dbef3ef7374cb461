/*
 * Holds at most one token under a mutex, handing it out only to the session it was stored for.
 */
#include "shell/accounts/BackendTokenCache.hpp"

#include "shell/accounts/AuthRules.hpp"

namespace quorin::accounts {

std::optional<std::string> BackendTokenCache::cached(const std::string& session,
                                                     std::chrono::system_clock::time_point now) {
    const std::scoped_lock held(lock);
    // With the margin of 300 seconds, a token with 301 left is returned and one with exactly 300
    // is not.
    if (entry && entry->session == session && entry->expiry - now > margin) return entry->token;
    return std::nullopt;
}

void BackendTokenCache::remember(const std::optional<std::string>& token,
                                 const std::optional<std::string>& session) {
    const std::scoped_lock held(lock);
    const auto expiry = token ? jwtExpiry(*token) : std::nullopt;
    // An unusable new token also drops the old one.
    if (token && session && expiry)
        entry = Entry{*session, *token, *expiry};
    else
        entry.reset();
}

void BackendTokenCache::clear() {
    const std::scoped_lock held(lock);
    entry.reset();
}

} // namespace quorin::accounts
