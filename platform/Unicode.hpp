#pragma once
// The Unicode facts the library rules ask for, on UTF-8 text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::unicode {

// U+0000 counts as invalid: the text goes to C interfaces that stop at it.
bool isValidUtf8(std::string_view text);
// Canonical composition (NFC); nothing when the text is not valid UTF-8.
std::optional<std::string> nfc(std::string_view text);
// Length in UTF-16 code units; the text must be valid UTF-8.
std::size_t utf16Length(std::string_view text);
// User-perceived characters (extended grapheme clusters); nothing when the text is not
// valid UTF-8 (so also when it holds U+0000) or holds 2^31 UTF-16 units or more.
std::optional<std::size_t> graphemeCount(std::string_view text);
// Whether the text holds a control character (U+0000 to U+001F, U+007F to U+009F); the text
// must be UTF-8, U+0000 allowed.
bool hasControlCharacter(std::string_view text);

} // namespace quorin::unicode
