/*
 * Combines a loopback server, a real HTTP client and the page fetches into one site that a test
 * can script by path and then inspect by request.
 */
#include "tests/shell/fetch/FeedSite.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

namespace quorin::testing {
namespace {

PublicUrlGuard guardFor(const LoopbackHttpServer& server) {
    PublicUrlGuard guard({"quorin.example", "api-backend.example", "site-backend.example"},
                         resolveWithSystem);
    // A loopback address is not public, so without this allowance the guard would refuse the
    // site's own URLs.
    guard.allowTestOrigin(server.url("/"));
    return guard;
}

} // namespace

// The order matters: client uses loop, and fetches uses client and the running server's address.
// Destruction runs in reverse, so fetches goes first.
struct FeedSite::Parts {
    GLibRunLoop loop;
    LoopbackHttpServer server;
    SoupHttpClient client{loop, [] { return false; }, "Quorin (+https://quorin.example)"};
    PageFetches fetches{client, guardFor(server)};
};

FeedSite::FeedSite() : parts(std::make_unique<Parts>()) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
FeedSite::~FeedSite() = default;

PageFetches& FeedSite::fetches() {
    return parts->fetches;
}

std::string FeedSite::url(const std::string& path) const {
    return parts->server.url(path);
}

void FeedSite::answer(const std::string& path, int status, std::string body,
                      std::vector<std::pair<std::string, std::string>> headers) {
    auto reply = LoopbackReply::text(status, std::move(body));
    for (auto& [name, value] : headers)
        reply.headers.set(name, std::move(value));
    parts->server.answer(path, std::move(reply));
}

std::size_t FeedSite::requests() const {
    return parts->server.requests().size();
}

std::optional<std::string> FeedSite::requestHeader(std::size_t index, const std::string& name) const {
    return parts->server.requests().at(index).headers.get(name);
}

} // namespace quorin::testing
