#pragma once
// Note themes: a page's paper, text and accent colours for each appearance, stored with
// a note by id ("art-01" to "art-57").
#include "design/TokenTypes.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace quorin {

struct NoteTheme {
    std::string_view id;
    std::string_view name;
    RGBA paper;
    RGBA ink;
    RGBA paperDark;
    RGBA inkDark;
    RGBA accent;
    RGBA accentDark;
    // Kept with the theme; nothing here acts on it.
    bool deepCover = false;

    // The theme of a stored id: an exact id, or "art-" and a positive number that wraps
    // around the list (art-7 is "art-07", art-58 is "art-01"). Nothing for anything else.
    static std::optional<NoteTheme> named(std::optional<std::string_view> id);

    const RGBA& paperFor(ColorScheme scheme) const { return scheme == ColorScheme::dark ? paperDark : paper; }
    const RGBA& inkFor(ColorScheme scheme) const { return scheme == ColorScheme::dark ? inkDark : ink; }
    const RGBA& accentFor(ColorScheme scheme) const {
        return scheme == ColorScheme::dark ? accentDark : accent;
    }

    bool operator==(const NoteTheme&) const = default;
};

namespace QuorinTokens {
extern const std::array<NoteTheme, 57> noteThemes;
} // namespace QuorinTokens

} // namespace quorin
