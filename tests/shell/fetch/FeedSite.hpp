#pragma once
// A loopback site the page fetches may reach, for tests that cannot see the HTTP headers type:
// the shell's places header brings another type of that name.
#include "shell/fetch/PageFetches.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin::testing {

class FeedSite {
  public:
    FeedSite();
    ~FeedSite();
    FeedSite(const FeedSite&) = delete;
    FeedSite& operator=(const FeedSite&) = delete;

    // Fetches that reach this site as if it were a public https one.
    PageFetches& fetches();
    std::string url(const std::string& path) const;
    void answer(const std::string& path, int status, std::string body,
                std::vector<std::pair<std::string, std::string>> headers = {});
    std::size_t requests() const;
    // A header of the request with this index.
    std::optional<std::string> requestHeader(std::size_t index, const std::string& name) const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace quorin::testing
