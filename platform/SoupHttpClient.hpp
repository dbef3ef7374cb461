#pragma once
// The program's HTTP client, on libsoup 3: one session with no cookie jar and no cache, and our
// own user agent, which replaces one a request gives. Redirects are followed here, one request
// per hop, by the rules of platform/HttpRedirect.hpp. Made and used on the main thread, whose
// GLib main context the run loop iterates.
#include "platform/HttpClient.hpp"
#include "platform/RunLoop.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _SoupSession SoupSession;

namespace quorin {

struct SoupExchange;

class SoupHttpClient final : public HttpClient {
  public:
    // offline is asked before each request: while it answers true, the request fails with
    // HttpError offline before any connection is made.
    SoupHttpClient(RunLoop& loop, std::function<bool()> offline, const std::string& userAgent);
    // Requests and bodies still under way fail with HttpError network.
    ~SoupHttpClient() override;
    SoupHttpClient(const SoupHttpClient&) = delete;
    SoupHttpClient& operator=(const SoupHttpClient&) = delete;

    Task<HttpStream> open(HttpRequest request) override;

  private:
    RunLoop& loop;
    std::function<bool()> offline;
    SoupSession* session;
    std::vector<std::weak_ptr<SoupExchange>> underWay;
};

} // namespace quorin
