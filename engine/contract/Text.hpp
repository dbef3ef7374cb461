#pragma once
// Contract texts compare as canonically equivalent Unicode: a precomposed letter equals the
// letter followed by its combining mark. Texts with identical bytes never get normalised.
#include "engine/contract/Hasher.hpp"

#include <string>
#include <string_view>

namespace quorin::contract {

// ASCII text is its own canonical form.
bool isAscii(std::string_view text);

// The canonical decomposition (NFD) of the text; text that is not valid UTF-8 stays as it is.
std::string canonicalText(std::string_view text);

bool textEqual(std::string_view a, std::string_view b);

// Feeds the canonical form and a terminator, so that equal texts hash alike and
// neighbouring texts cannot run into each other.
void hashText(Hasher& hasher, std::string_view text);

} // namespace quorin::contract
