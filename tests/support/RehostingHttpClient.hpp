#pragma once
// An HTTP client that sends every request to one origin of the test's instead of the host its
// address names, keeping the path and the query: the services whose hosts are fixed talk to a
// loopback fake this way. It remembers the address each request was made for.
#include "platform/HttpClient.hpp"

#include <string>
#include <vector>

namespace quorin::testing {

class RehostingHttpClient final : public HttpClient {
  public:
    // origin: "http://127.0.0.1:<port>", without a trailing "/".
    RehostingHttpClient(HttpClient& inner, std::string origin) : inner(inner), origin(std::move(origin)) {}

    void sendTo(std::string newOrigin) { origin = std::move(newOrigin); }

    Task<HttpStream> open(HttpRequest request) override {
        addresses.push_back(request.url);
        const auto start = request.url.find("://");
        const auto path = request.url.find_first_of("/?", start == std::string::npos ? 0 : start + 3);
        request.url = origin + (path == std::string::npos ? "/" : request.url.substr(path));
        return inner.open(std::move(request));
    }

    // The addresses asked for, in order, before rehosting.
    std::vector<std::string> addresses;

  private:
    HttpClient& inner;
    std::string origin;
};

} // namespace quorin::testing
