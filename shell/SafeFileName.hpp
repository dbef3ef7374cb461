#pragma once
// File names made from titles the page sends, and names made unique inside a folder.
#include "platform/Bytes.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace quorin {

// Each run of control characters, "/", "\", ":", "*", "?", '"', "<", ">" or "|" becomes one "-";
// leading dots go; white space is trimmed at both ends; the first 120 characters stay; a name
// that is empty or only dots is "Untitled"; "." and `ext` are added when `ext` is not empty.
// Text that is not UTF-8 is repaired first.
std::string safeFileName(std::string_view title, std::string_view ext);

// The name with " " and the number before its extension: ("Plan.md", 2) gives "Plan 2.md",
// (".profile", 3) gives ".profile 3".
std::string numberedFileName(std::string_view name, int number);

// Writes the bytes to a new private file (mode 0600, never through a symbolic link) named
// `name`, or the first of "name 2", "name 3"… that is free; answers its path. Failures other
// than a taken name throw std::system_error.
std::filesystem::path writeUniqueFile(const std::filesystem::path& folder, std::string_view name,
                                      ByteView bytes);

} // namespace quorin
