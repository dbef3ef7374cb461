#pragma once
// What a file answer sends, decided before any byte of the file is read.
#include "shell/ByteRanges.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quorin {

using AnswerHeaders = std::map<std::string, std::string, std::less<>>;

struct FileAnswer {
    int status = 0;
    AnswerHeaders headers;
    std::optional<ByteSpan> body; // the bytes to read and send; none for an empty body

    bool operator==(const FileAnswer&) const = default;
};

} // namespace quorin
