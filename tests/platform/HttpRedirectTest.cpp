/*
 * Checks nextRedirect, which takes the policy, the current URL, the method, the answer's status
 * and headers and the number of redirects already followed. It has three outcomes: a hop to
 * request next, nothing when the answer itself is the result, or an HttpError of kind redirect.
 * The table covers the first two; the second test covers the error and the order in which the
 * policy's callback and the count are consulted.
 */
#include "platform/HttpRedirect.hpp"
#include "platform/HttpError.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

struct Case {
    const char* what;
    int maxFollowed;
    std::string method;
    int status;
    // Nothing here means the answer carries no Location header at all, not an empty one.
    std::optional<std::string> location;
    // Redirects taken before this answer. A hop needs this below maxFollowed: 2 of 3 still leaves
    // room for one.
    int followed;
    // Nothing: the answer is the result.
    std::optional<RedirectHop> hop;
};

RedirectHop hop(std::string url, std::string method, bool keepsBody, bool sameOrigin) {
    return {std::move(url), std::move(method), keepsBody, sameOrigin};
}

} // namespace

TEST(HttpRedirect, FollowsOnlyWhatThePolicyAllows) {
    // The path and query are there for resolving: "next" replaces the last segment "x" and drops
    // "?y=1", giving /feed/next, while "/done" starts from the root.
    const std::string from = "https://a.example/feed/x?y=1";
    // In the expected URLs the default port 443 is gone but the capital A of the host stays, and
    // it still counts as the same origin.
    const Case cases[] = {
        {"no policy: the 3xx is the answer", 0, "GET", 302, "/next", 0, std::nullopt},
        {"a relative target", 3, "GET", 302, "next", 0,
         hop("https://a.example/feed/next", "GET", true, true)},
        {"an absolute target elsewhere", 3, "GET", 301, "https://b.example/", 2,
         hop("https://b.example/", "GET", true, false)},
        {"another port is another origin", 3, "GET", 302, "https://a.example:8443/", 0,
         hop("https://a.example:8443/", "GET", true, false)},
        {"the default port is the same origin", 3, "GET", 302, "https://A.example:443/z", 0,
         hop("https://A.example/z", "GET", true, true)},
        {"303 turns into a GET", 3, "PUT", 303, "/done", 0,
         hop("https://a.example/done", "GET", false, true)},
        {"303 keeps a HEAD", 3, "HEAD", 303, "/done", 0, hop("https://a.example/done", "HEAD", true, true)},
        {"302 turns a POST into a GET", 3, "POST", 302, "/done", 0,
         hop("https://a.example/done", "GET", false, true)},
        {"301 keeps a PUT and its body", 3, "PUT", 301, "/done", 0,
         hop("https://a.example/done", "PUT", true, true)},
        {"307 keeps a POST and its body", 3, "POST", 307, "/done", 0,
         hop("https://a.example/done", "POST", true, true)},
        {"308 keeps a POST and its body", 3, "POST", 308, "/done", 0,
         hop("https://a.example/done", "POST", true, true)},
        {"no Location", 3, "GET", 302, std::nullopt, 0, std::nullopt},
        {"300 is no redirect", 3, "GET", 300, "/x", 0, std::nullopt},
        {"304 is no redirect", 3, "GET", 304, "/x", 0, std::nullopt},
        {"200 with a Location", 3, "GET", 200, "/x", 0, std::nullopt},
        {"down to http", 3, "GET", 302, "http://a.example/", 0, std::nullopt},
        {"another scheme", 3, "GET", 302, "ftp://a.example/", 0, std::nullopt},
        {"a target without host", 3, "GET", 302, "https:///x", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        HttpHeaders headers;
        if (c.location) headers.add("Location", *c.location);
        RedirectPolicy policy;
        policy.maxFollowed = c.maxFollowed;
        const auto next = nextRedirect(policy, from, c.method, c.status, headers, c.followed);
        // This has to end the test on a mismatch, because the lines below dereference both
        // optionals.
        ASSERT_EQ(next.has_value(), c.hop.has_value()) << c.what;
        if (!next) continue;
        EXPECT_EQ(next->url, c.hop->url) << c.what;
        EXPECT_EQ(next->method, c.hop->method) << c.what;
        EXPECT_EQ(next->keepsBody, c.hop->keepsBody) << c.what;
        EXPECT_EQ(next->sameOrigin, c.hop->sameOrigin) << c.what;
    }
}

TEST(HttpRedirect, AsksThePolicyBeforeCountingAndFailsPastTheCount) {
    HttpHeaders headers{{"Location", "https://b.example/x"}};
    std::vector<std::string> asked;
    RedirectPolicy policy;
    policy.maxFollowed = 2;
    // Notes each URL it is asked about, so the test can tell whether and with what it was called.
    policy.allows = [&](std::string_view url) {
        asked.emplace_back(url);
        return url.find("b.example") != std::string_view::npos;
    };
    // One redirect followed out of two leaves room for this one, and the policy was asked exactly
    // once.
    EXPECT_TRUE(nextRedirect(policy, "https://a.example/", "GET", 302, headers, 1));
    EXPECT_EQ(asked, (std::vector<std::string>{"https://b.example/x"}));
    try {
        // The same target is allowed, so the count alone decides: two are already followed and a
        // third is an error, not an answer.
        nextRedirect(policy, "https://a.example/", "GET", 302, headers, 2);
        ADD_FAILURE() << "a third redirect was followed";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::redirect);
    }
    // A refused target is the answer, however many redirects came before.
    HttpHeaders elsewhere{{"Location", "https://c.example/"}};
    EXPECT_FALSE(nextRedirect(policy, "https://a.example/", "GET", 302, elsewhere, 5));
}
