/*
 * Pins down how a header list treats names and which requests checkHttpRequest turns away. The
 * first test takes one list through add, set and remove, reading values in other letter cases and
 * comparing the whole list after the changes. The second runs a table of requests and expects
 * either silence or an HttpError of kind invalidRequest.
 */
#include "platform/HttpHeaders.hpp"
#include "platform/HttpClient.hpp"

#include <gtest/gtest.h>

using namespace quorin;

TEST(HttpHeaders, LooksNamesUpInAnyCaseAndKeepsOrder) {
    HttpHeaders headers{{"Content-Type", "text/plain"}, {"X-Many", "a"}};
    // A name that differs only in case appends a second value instead of replacing the first: get
    // then gives "a", all gives both in order.
    headers.add("x-many", "b");
    EXPECT_EQ(headers.get("content-TYPE"), "text/plain");
    EXPECT_EQ(headers.get("X-MANY"), "a");
    EXPECT_EQ(headers.all("x-Many"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(headers.get("Missing"), std::nullopt);

    // Both X-Many values give way to the single "c", while a name not yet present, like Accept
    // below, is appended.
    headers.set("X-MANY", "c");
    EXPECT_EQ(headers, (HttpHeaders{{"Content-Type", "text/plain"}, {"X-Many", "c"}}));
    headers.set("Accept", "*/*");
    headers.remove("CONTENT-type");
    EXPECT_EQ(headers, (HttpHeaders{{"X-Many", "c"}, {"Accept", "*/*"}}));
}

TEST(HttpHeaders, RequestsThatCannotGoOutAreRefusedUnsent) {
    struct Case {
        const char* what;
        std::string method;
        std::string url;
        HttpHeaders headers;
        bool valid;
    };
    // The NUL row passes the length 3, since a string made from the bare literal would stop at the
    // NUL and hold the valid value "a".
    const Case cases[] = {
        {"a plain GET", "GET", "https://example.com/a?b=c", {{"Accept", "*/*"}}, true},
        {"any token method", "PROPFIND", "http://127.0.0.1:8080/", {}, true},
        {"an empty header value", "GET", "https://example.com/", {{"X-Empty", ""}}, true},
        {"another scheme", "GET", "ftp://example.com/", {}, false},
        {"no host", "GET", "http:///path", {}, false},
        {"not an address", "GET", "example.com/path", {}, false},
        {"a space in the method", "GE T", "https://example.com/", {}, false},
        {"no method", "", "https://example.com/", {}, false},
        {"a line feed in a value", "GET", "https://example.com/", {{"X-Split", "a\nb"}}, false},
        {"a NUL in a value", "GET", "https://example.com/", {{"X-Nul", std::string("a\0b", 3)}}, false},
        {"a space in a name", "GET", "https://example.com/", {{"Bad Name", "x"}}, false},
        {"an empty name", "GET", "https://example.com/", {{"", "x"}}, false},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.url = c.url;
        request.headers = c.headers;
        if (c.valid) {
            EXPECT_NO_THROW(checkHttpRequest(request)) << c.what;
            continue;
        }
        // ADD_FAILURE does not leave the test, so the remaining rows still run after one is
        // wrongly accepted.
        try {
            checkHttpRequest(request);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), HttpError::Kind::invalidRequest) << c.what;
        }
    }
}
