#pragma once
// The palette: the colour pairs the native views draw with, each following the
// appearance it is drawn in, and short names for three of the token scales.
#include "design/ColorRamps.hpp"
#include "design/TokenScales.hpp"
#include "design/TokenTypes.hpp"

namespace quorin {

struct Palette {
    ColorPair canvas = QuorinTokens::Chrome::canvas;
    ColorPair sidebar = QuorinTokens::Chrome::sidebar;
    ColorPair surface = QuorinTokens::Chrome::surface;
    ColorPair surfaceRaised = QuorinTokens::Chrome::surfaceRaised;
    ColorPair surfaceSunken = QuorinTokens::Chrome::surfaceSunken;
    ColorPair ink = QuorinTokens::Chrome::ink;
    ColorPair heading = QuorinTokens::Chrome::heading;
    ColorPair inkMuted = QuorinTokens::Chrome::inkMuted;
    ColorPair inkFaint = QuorinTokens::Chrome::inkFaint;
    ColorPair line = QuorinTokens::Chrome::line;
    ColorPair lineStrong = QuorinTokens::Chrome::lineStrong;
    ColorPair accent = QuorinTokens::Chrome::accent;
    ColorPair accentStrong = QuorinTokens::Chrome::accentStrong;
    ColorPair accentInk = QuorinTokens::Chrome::accentInk;
    ColorPair accentSoft = QuorinTokens::Chrome::accentSoft;
    ColorPair accentSoftInk = QuorinTokens::Chrome::accentSoftInk;
    ColorPair ember = QuorinTokens::Chrome::ember;
    ColorPair emberInk = QuorinTokens::Chrome::emberInk;
    ColorPair emberSoft = QuorinTokens::Chrome::emberSoft;
    ColorPair focus = QuorinTokens::Chrome::focus;
    ColorPair selection = QuorinTokens::Chrome::selection;
    ColorPair moss = QuorinTokens::Chrome::moss;
    ColorPair mossInk = QuorinTokens::Chrome::mossInk;
    ColorPair mossSoft = QuorinTokens::Chrome::mossSoft;
    ColorPair marigold = QuorinTokens::Chrome::marigold;
    ColorPair coral = QuorinTokens::Chrome::coral;
    ColorPair coralInk = QuorinTokens::Chrome::coralInk;
    ColorPair coralSoft = QuorinTokens::Chrome::coralSoft;
    ColorPair destructive = QuorinTokens::Chrome::destructive;
    ColorPair destructiveSoft = QuorinTokens::Chrome::destructiveSoft;
    ColorPair success = QuorinTokens::Chrome::success;
    ColorPair warning = QuorinTokens::Chrome::warning;
    ColorPair scrim = QuorinTokens::Chrome::scrim;

    ColorPair glassPanel = QuorinTokens::Glass::panel;
    ColorPair glassBorder = QuorinTokens::Glass::border;
    ColorPair glassPop = QuorinTokens::Glass::pop;
    ColorPair glassHover = QuorinTokens::Glass::hover;

    // Three quarters muted ink, one quarter strong line; the fractions are kept.
    ColorPair checkboxEdge = blend(QuorinTokens::Chrome::inkMuted, QuorinTokens::Chrome::lineStrong, 0.75);
    // Moss green with a fifth of the ink in it.
    ColorPair checkboxCheckedEdge = blend(QuorinTokens::Chrome::moss, QuorinTokens::Chrome::ink, 0.8);

  private:
    // Light with light and dark with dark, w being the first pair's weight.
    static constexpr ColorPair blend(const ColorPair& first, const ColorPair& second, double w) {
        return {first.light.mix(second.light, w), first.dark.mix(second.dark, w)};
    }
};

namespace Quorin {
inline constexpr Palette color{};
namespace space = QuorinTokens::Space;
namespace radius = QuorinTokens::Radius;
namespace motion = QuorinTokens::Motion;
} // namespace Quorin

} // namespace quorin
