#pragma once
// The Chrome colour tokens by name, for colours held as text.
#include "design/TextMap.hpp"
#include "design/TokenTypes.hpp"

#include <optional>
#include <string_view>

namespace quorin::QuorinTokens::Chrome {

// Every Chrome token under its own name, and nothing else: no Warm or Glass token, no
// second spelling.
const TextMap<ColorPair>& named();
// Whole-name lookup, case-sensitive and untrimmed; the caller chooses what to draw
// for a name it does not find.
std::optional<ColorPair> named(std::string_view name);

} // namespace quorin::QuorinTokens::Chrome
