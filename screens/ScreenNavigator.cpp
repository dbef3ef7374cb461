/*
 * Keeps the last recorded card of each id in one map shared by the whole program, and hashes a
 * card so that its frame counts the same from whichever corner it is measured.
 */
#include "screens/ScreenNavigator.hpp"

#include "engine/contract/ValueSemantics.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {

void CardSource::hashInto(contract::Hasher& hasher) const {
    contract::hashInto(hasher, id);
    hasher.combine(static_cast<std::uint64_t>(kind));
    // An x of 10 with a width of -4 hashes as x 6, width 4.
    const double x = std::min(frame.x, frame.x + frame.width);
    const double y = std::min(frame.y, frame.y + frame.height);
    for (const double part : {x, y, std::abs(frame.width), std::abs(frame.height)})
        contract::hashInto(hasher, part);
}

CardFrames& CardFrames::shared() {
    static CardFrames frames;
    return frames;
}

void CardFrames::record(CardSource source) {
    // The id is copied first because source is moved from in the same call.
    auto id = source.id;
    frames.insert_or_assign(std::move(id), std::move(source));
}

void CardFrames::forget(const std::string& id) {
    frames.erase(id);
}

std::optional<CardSource> CardFrames::source(const std::string& id) const {
    const auto found = frames.find(id);
    if (found == frames.end()) return std::nullopt;
    return found->second;
}

} // namespace quorin
