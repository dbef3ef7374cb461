#pragma once
// The app scheme's "_files" route once the file is known: its name rule, headers and status.
#include "shell/FileAnswer.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorin {

// 64 lower-case hexadecimal digits: a SHA-256 content address.
bool isFileName(std::string_view name);

// The headers every "_files" answer carries that serves the file.
AnswerHeaders fileHeaders(std::string_view contentType);

// The answer for a file of the given size. The type is picked from the library's own type
// first, then the one the page proposed; a range the file cannot satisfy answers 416 and
// one the route cannot use is ignored. HEAD reads nothing.
FileAnswer planFileResponse(std::uint64_t size, std::optional<std::string_view> libraryType,
                            std::optional<std::string_view> proposedType,
                            std::optional<std::string_view> rangeHeader, bool head);

} // namespace quorin
