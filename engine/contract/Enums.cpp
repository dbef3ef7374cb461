/*
 * Looks a text up among raw values in two passes, its own bytes first, then its canonical form.
 */
#include "engine/contract/Enums.hpp"

#include "engine/contract/Text.hpp"

namespace quorin::contract {

std::optional<std::size_t> matchRawValue(std::string_view text, const std::string_view* raw,
                                         std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (raw[i] == text) return i;
    auto canonical = canonicalText(text);
    // Unchanged text already failed the first pass, so a second cannot match.
    if (canonical == text) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i)
        if (raw[i] == canonical) return i;
    return std::nullopt;
}

} // namespace quorin::contract
