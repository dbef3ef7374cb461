#pragma once
// Text without the white space and line breaks at either end. The text must be valid UTF-8.
#include <string_view>

namespace quorin {

std::string_view trimmedSpace(std::string_view text);

} // namespace quorin
