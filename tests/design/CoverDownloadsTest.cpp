// Cover downloads through a scripted HTTP client: limits on the request, success statuses only,
// redirects that keep their scheme, and refused addresses that never go out.
#include "design/CoverDownloads.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedHttpClient.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

struct Fetching {
    ManualRunLoop loop;
    ScriptedHttpClient client{loop};
    CoverFiles::Fetcher fetch = coverFetcher(client, loop, {});

    std::optional<std::optional<Bytes>> get(const std::string& url) {
        std::optional<std::optional<Bytes>> result;
        fetch(url, [&](std::optional<Bytes> bytes) { result = std::move(bytes); });
        loop.runUntilIdle();
        return result;
    }
};

ScriptedHttpReply bytes(int status, Bytes body, HttpHeaders headers = {}) {
    ScriptedHttpReply reply;
    reply.status = status;
    reply.headers = std::move(headers);
    reply.pieces = {std::move(body)};
    return reply;
}

TEST(CoverDownloadsTest, ASuccessfulAnswerGivesItsBodyWithinTheLimits) {
    Fetching f;
    f.client.reply("https://cdn.example/a.png", bytes(200, {1, 2, 3}));
    const auto result = f.get("https://cdn.example/a.png");
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(**result, (Bytes{1, 2, 3}));
    ASSERT_EQ(f.client.requests().size(), 1u);
    const auto& request = f.client.requests()[0];
    EXPECT_EQ(request.maxBodyBytes, CoverDownloadRules::maxBytes);
    EXPECT_EQ(request.timeLimit, std::chrono::milliseconds(30000));
    EXPECT_FALSE(request.headers.get("Cookie"));
    EXPECT_FALSE(request.headers.get("Authorization"));
}

TEST(CoverDownloadsTest, ErrorStatusesAndFailuresGiveNoBytes) {
    Fetching f;
    f.client.reply("https://cdn.example/missing", bytes(404, {'<', 'h'}));
    f.client.reply("https://cdn.example/moved", bytes(500, {}));
    ScriptedHttpReply broken;
    broken.failure = HttpError(HttpError::Kind::network, "reset");
    f.client.reply("https://cdn.example/broken", broken);
    for (const char* url :
         {"https://cdn.example/missing", "https://cdn.example/moved", "https://cdn.example/broken"}) {
        const auto result = f.get(url);
        ASSERT_TRUE(result) << url;
        EXPECT_FALSE(*result) << url;
    }
}

TEST(CoverDownloadsTest, ABodyPastTheLimitIsCutOffWhileItStreams) {
    Fetching f;
    ScriptedHttpReply huge;
    huge.pieces = {Bytes(CoverDownloadRules::maxBytes, 1), Bytes(1, 1)};
    f.client.reply("https://cdn.example/huge", huge);
    const auto result = f.get("https://cdn.example/huge");
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
}

TEST(CoverDownloadsTest, RedirectsKeepTheirSchemeAndTheRules) {
    Fetching f;
    HttpHeaders toHttp;
    toHttp.set("Location", "http://cdn.example/b.png");
    f.client.reply("https://cdn.example/a.png", bytes(302, {}, toHttp));
    const auto downgraded = f.get("https://cdn.example/a.png");
    ASSERT_TRUE(downgraded);
    EXPECT_FALSE(*downgraded);
    EXPECT_EQ(f.client.requests().size(), 1u);

    HttpHeaders sameScheme;
    sameScheme.set("Location", "https://other.example/c.png");
    f.client.reply("https://cdn.example/d.png", bytes(301, {}, sameScheme));
    f.client.reply("https://other.example/c.png", bytes(200, {7}));
    const auto followed = f.get("https://cdn.example/d.png");
    ASSERT_TRUE(followed && *followed);
    EXPECT_EQ(**followed, Bytes{7});
}

TEST(CoverDownloadsTest, RefusedAddressesNeverGoOut) {
    Fetching f;
    for (const char* url : {"http://cdn.example/a.png", "file:///etc/passwd", "app://quorin/files/x.png"}) {
        const auto result = f.get(url);
        ASSERT_TRUE(result) << url;
        EXPECT_FALSE(*result) << url;
    }
    EXPECT_TRUE(f.client.requests().empty());
}

} // namespace
} // namespace quorin
