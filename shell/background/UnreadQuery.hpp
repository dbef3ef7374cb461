#pragma once
// The backend query that reads an account's unread notification count: its address under the
// backend's, the request with the backend token as bearer, and the count in its answer.
#include "platform/HttpClient.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::background {

// The text as a URL with a host; nothing when it is none.
std::optional<std::string> backendAddress(std::string_view text);
// "api/query" appended to the address's path.
std::string queryAddress(std::string_view backend);
HttpRequest unreadRequest(std::string_view backend, std::string_view backendToken);
// A 2xx answer whose body is an object with "status" "success" and a numeric "value"; the count
// is the value's whole part, never below zero.
std::optional<std::int64_t> unreadCount(const HttpResponse& response);

} // namespace quorin::background
