/*
 * Maps colour names held as text to the Chrome colour tokens. The table is built once, on the
 * first call to named(), and the lookup overload searches that same table. A new token has to be
 * added to the list here before text can refer to it.
 */
#include "design/NamedPalette.hpp"

#include "design/ColorRamps.hpp"

#include <array>
#include <utility>

namespace quorin::QuorinTokens::Chrome {

const TextMap<ColorPair>& named() {
    // Initialisation of a function-local static runs once even when several threads arrive
    // together, and the returned reference stays valid until the program's static objects are
    // destroyed.
    static const TextMap<ColorPair> table = [] {
        // The count must match the list. One entry too many fails to compile, but one too few
        // compiles and leaves a pair with an empty name, which would then enter the map as a
        // colour.
        const std::array<std::pair<std::string_view, ColorPair>, 48> entries{{
            {"canvas", canvas},
            {"sidebar", sidebar},
            {"surface", surface},
            {"surfaceRaised", surfaceRaised},
            {"surfaceSunken", surfaceSunken},
            {"ink", ink},
            {"heading", heading},
            {"inkMuted", inkMuted},
            {"inkFaint", inkFaint},
            {"line", line},
            {"lineStrong", lineStrong},
            {"accent", accent},
            {"accentStrong", accentStrong},
            {"accentInk", accentInk},
            {"accentSoft", accentSoft},
            {"accentSoftInk", accentSoftInk},
            {"ember", ember},
            {"emberInk", emberInk},
            {"emberSoft", emberSoft},
            {"glowPeach", glowPeach},
            {"glowRose", glowRose},
            {"focus", focus},
            {"selection", selection},
            {"moss", moss},
            {"mossInk", mossInk},
            {"mossSoft", mossSoft},
            {"marigold", marigold},
            {"marigoldInk", marigoldInk},
            {"marigoldSoft", marigoldSoft},
            {"plum", plum},
            {"plumInk", plumInk},
            {"plumSoft", plumSoft},
            {"coral", coral},
            {"coralInk", coralInk},
            {"coralSoft", coralSoft},
            {"destructive", destructive},
            {"destructiveSoft", destructiveSoft},
            {"success", success},
            {"successSoft", successSoft},
            {"warning", warning},
            {"warningSoft", warningSoft},
            {"codeBg", codeBg},
            {"codeInk", codeInk},
            {"highlightYellow", highlightYellow},
            {"highlightGreen", highlightGreen},
            {"highlightBlue", highlightBlue},
            {"highlightPink", highlightPink},
            {"scrim", scrim},
        }};
        TextMap<ColorPair> map;
        map.reserve(entries.size());
        for (const auto& [name, pair] : entries)
            map.emplace(name, pair);
        return map;
    }();
    return table;
}

std::optional<ColorPair> named(std::string_view name) {
    const auto& table = named();
    const auto found = table.find(name);
    // Absence is reported rather than replaced by a default colour; a hit returns a copy of the
    // pair.
    if (found == table.end()) return std::nullopt;
    return found->second;
}

} // namespace quorin::QuorinTokens::Chrome
