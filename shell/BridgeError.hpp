#pragma once
// The error a handler throws to answer the page with a failure: a snake_case code, a full
// sentence shown as it is, and the library path concerned when there is one.
#include "platform/Json.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class BridgeError : public std::exception {
  public:
    BridgeError(std::string code, std::string message, std::optional<std::string> path = std::nullopt)
        : code(std::move(code)), message(std::move(message)), path(std::move(path)) {}

    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const BridgeError& other) const {
        return code == other.code && message == other.message && path == other.path;
    }

    std::string code;
    std::string message;
    std::optional<std::string> path;
};

// "unavailable": the name followed by " isn't in this build of Quorin for Mac yet.".
BridgeError unavailableInBuild(std::string_view name);

// {"code", "message"} and "path" when the error has one.
json::Json errorObject(const BridgeError& error);

} // namespace quorin
