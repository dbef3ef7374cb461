#pragma once
// Fetches for the page: calendar feeds, polled cheaply with conditional requests, and the HTML
// of pages to preview. Only addresses the guard allows are fetched, redirects included; the
// transfer is bounded in time and the body in size; every failure is folded into the answer.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/fetch/PublicUrlGuard.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace quorin {

class HttpClient;

struct PageFetchLimits {
    static constexpr std::size_t maxBodyBytes = 5 * 1024 * 1024;
    static constexpr std::size_t previewBytes = 1'000'000;

    // The whole transfer, and the longest wait for more of it.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
    std::chrono::milliseconds idleLimit = std::chrono::seconds(10);
};

// Turns a body into text: UTF-8 when it is valid UTF-8, else byte by byte as ISO 8859-1.
std::string bodyText(ByteView body);

class PageFetches {
  public:
    // The client keeps no cookie and no cache, and sets our own user agent. On the main thread.
    PageFetches(HttpClient& client, PublicUrlGuard guard, PageFetchLimits limits = {});

    // {"kind": "ok", "text", "etag", "lastModified"}, {"kind": "notModified"} or
    // {"kind": "error", "message"}. Never fails.
    Task<json::Json> calendar(std::string url, std::optional<std::string> etag,
                              std::optional<std::string> lastModified);
    // The start of an HTML page as text, or nothing. Never fails.
    Task<std::optional<std::string>> preview(std::string url);

  private:
    HttpClient& client;
    PublicUrlGuard guard;
    PageFetchLimits limits;
};

} // namespace quorin
