#pragma once
// The user a session belongs to, as the account server reports it.
#include <optional>
#include <string>

namespace quorin {

struct SessionUser {
    std::string id;
    std::string name;
    std::string email;
    // Only an https address.
    std::optional<std::string> image;
    bool operator==(const SessionUser&) const = default;
};

} // namespace quorin
