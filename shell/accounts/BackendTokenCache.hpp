#pragma once
// The last page backend token, filed under the session it was fetched with, so that pages of
// the same session reuse it until it comes close to its expiry.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace quorin::accounts {

class BackendTokenCache {
  public:
    // A token is reused only while more than this remains of it.
    static constexpr std::chrono::seconds margin{300};

    // The token of that session while more than the margin remains after now.
    std::optional<std::string> cached(const std::string& session, std::chrono::system_clock::time_point now);
    // Keeps the token when both are given and the token states its expiry; clears otherwise.
    void remember(const std::optional<std::string>& token, const std::optional<std::string>& session);
    void clear();

  private:
    struct Entry {
        std::string session;
        std::string token;
        std::chrono::system_clock::time_point expiry;
    };

    std::mutex lock;
    std::optional<Entry> entry;
};

} // namespace quorin::accounts
