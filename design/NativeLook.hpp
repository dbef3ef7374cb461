#pragma once
// What native-look controls draw with where the chrome gives nothing: the platform's own
// colours and its system text. Linux has no system palette to ask, so the colours are fixed
// here, in the spirit of the GTK default theme.
#include "design/TokenTypes.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin::NativeLook {

// Text and symbols at full strength.
inline constexpr ColorPair primary{{0, 0, 0, 1}, {255, 255, 255, 1}};
// Text of less weight beside primary text.
inline constexpr ColorPair secondary{{0, 0, 0, 0.5}, {255, 255, 255, 0.55}};
// The faintest fills behind text, such as a key cap's.
inline constexpr ColorPair quaternary{{0, 0, 0, 0.1}, {255, 255, 255, 0.1}};
// Hairlines between and around content.
inline constexpr ColorPair separator{{0, 0, 0, 0.1}, {255, 255, 255, 0.1}};
// The fill of a bordered push button at rest.
inline constexpr ColorPair borderedFill{{0, 0, 0, 0.08}, {255, 255, 255, 0.1}};

// The text in the system face at the point size, the weight bucketed to the face's named
// weights, lines as tall as the face's own.
ui::View systemText(std::string text, double size, double weight);

} // namespace quorin::NativeLook
