#pragma once
// Cutting a text to its first user-perceived characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorin {

// The first `count` extended grapheme clusters of the text, whole. A text that is not valid UTF-8
// is cut by bytes, as no cluster can be told in it.
std::string graphemePrefix(std::string_view text, std::size_t count);

} // namespace quorin
