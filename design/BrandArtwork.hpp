#pragma once
// The brand artwork, our own drawing, as absolute path data in a space 512 units high, y
// growing downward: the mark's glyph inside the mark's 512-unit square, and the word mark
// "Quorin" to the right of that square, ending at 2021 units.
#include <span>
#include <string_view>

namespace quorin {

std::string_view brandGlyph();
std::span<const std::string_view> brandWordMark();

} // namespace quorin
