#pragma once
// What the surroundings tell a web card: the phone look, room for a menu button over its top
// right corner, and the miniature that folder cards draw of their notes; and the percentage
// mixer the card tints its decorations with.
#include "design/TokenTypes.hpp"
#include "ui/Environment.hpp"
#include "ui/EnvironmentEntries.hpp"

#include <optional>

namespace quorin {

class CardPictures;

inline constexpr ui::EnvironmentEntry<bool> webCardMiniature{"webCardMiniature", false};
inline constexpr ui::EnvironmentEntry<bool> webPhoneCards{"webPhoneCards", false};
inline constexpr ui::EnvironmentEntry<double> webCardMenuRoom{"webCardMenuRoom", 0};

// Where the web cards keep their pictures. Unset: the shared store, unless pictures are switched
// off for the process; set to none: off; set to a store: that one (a test's or a benchmark's).
inline constexpr ui::EnvironmentEntry<std::optional<CardPictures*>> webCardPictures{"webCardPictures",
                                                                                    std::nullopt};
// The store the cards draw through, or nullptr when they draw live.
CardPictures* cardPictures(const ui::Environment& environment);

// p percent (0 to 100) of the first colour, the rest of the second, mixed in OKLab.
struct CardColorMixer {
    RGBA first;
    RGBA second;

    RGBA operator()(double percent) const { return first.oklabMix(second, percent / 100); }
};

} // namespace quorin
