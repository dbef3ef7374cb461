#pragma once
// The display name of a server as a server or its announcement gives it.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::size_t maxServerNameLength = 120;

// Trimmed of white space and line breaks at both ends, then its first 120 characters; text that
// is not UTF-8 is repaired first.
std::string trimmedServerName(std::string_view text);

} // namespace quorin
