#pragma once
// Which addresses a request may have, and which redirects it follows: the rules that every
// HTTP client here applies the same way.
#include "platform/HttpHeaders.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// An absolute http or https address with a host.
bool isHttpUrl(std::string_view url);

// By default a request follows no redirect: a 3xx answer comes back as it came.
struct RedirectPolicy {
    // The most redirects one request follows; one more fails with HttpError redirect.
    int maxFollowed = 0;
    // Asked with each target before it is followed. A target it refuses, like one of another
    // scheme than the address redirected from, is not followed: its 3xx answer comes back as
    // it came. None allows every target of the same scheme.
    std::function<bool(std::string_view url)> allows;
};

// The request that follows an answer.
struct RedirectHop {
    std::string url;
    std::string method;
    // Whether the body goes along; a request turned into a GET leaves it, and its type, behind.
    bool keepsBody = false;
    // Whether the target has the same scheme, host and port; credentials go only there.
    bool sameOrigin = false;
};

// Where the answer to a request (url, method) sends it, after `followed` redirects of the same
// request; nothing when the answer is the result. 301, 302, 303, 307 and 308 with a Location
// the request's address resolves redirect; 303, and 301 and 302 of a POST, go on as a GET.
// Throws HttpError redirect when the policy's count is spent.
std::optional<RedirectHop> nextRedirect(const RedirectPolicy& policy, std::string_view url,
                                        std::string_view method, int status, const HttpHeaders& headers,
                                        int followed);

} // namespace quorin
