#pragma once
// One request of the app scheme as the routes see it, and their answer.
#include "platform/Bytes.hpp"
#include "shell/FileAnswer.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// A self-hosted server of an account place; the scheme only carries it to the page policy.
struct ShellServer;

struct AppRequest {
    std::string url;
    std::string method = "GET";
    AnswerHeaders headers;
    std::optional<Bytes> body;
    // Of the requesting view's place, asked on the main thread when the request was taken.
    std::string mode = "unset";
    std::shared_ptr<const ShellServer> server;
    bool signIn = false;
};

struct SchemeResponse {
    int status = 200;
    AnswerHeaders headers;
    Bytes body;

    bool operator==(const SchemeResponse&) const = default;
};

// The value of a header whose name matches without regard to letter case.
std::optional<std::string_view> requestHeader(const AppRequest& request, std::string_view name);

// "Content-Type" "text/plain; charset=utf-8" and "X-Content-Type-Options" "nosniff", the
// extra headers, and the message as body.
SchemeResponse textResponse(int status, std::string_view message, const AnswerHeaders& extra = {});

} // namespace quorin
