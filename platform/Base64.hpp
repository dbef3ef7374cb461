#pragma once
// Strict standard base64: padded, no line breaks; decoding refuses any other character.
#include "platform/Bytes.hpp"
#include <optional>

namespace quorin::base64 {

std::string encode(ByteView bytes);
std::optional<Bytes> decode(std::string_view text);

} // namespace quorin::base64
