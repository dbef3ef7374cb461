/*
 * Chooses the card pictures: an environment entry wins, then the shared ones if enabled, else
 * null.
 */
#include "design/WebCardEnvironment.hpp"

#include "design/CardPictures.hpp"

namespace quorin {

CardPictures* cardPictures(const ui::Environment& environment) {
    if (const auto chosen = environment.entries.get(webCardPictures)) return *chosen;
    return CardPictures::enabled() ? &CardPictures::shared() : nullptr;
}

} // namespace quorin
