#pragma once
// The push button as a platform button: what a web-look button becomes under a native chrome.
#include "design/NativeChrome.hpp"
#include "design/WebButton.hpp"

namespace quorin {

// Bordered buttons are capsules at least this high, the label this far from their ends.
inline constexpr double nativeButtonHeight = 28;
inline constexpr double nativeButtonPadding = 12;
// The platform's disabled look of a bordered button.
inline constexpr double nativeDisabledOpacity = 0.5;

// The measured style, icon size, height and style name play no part: the icon is 14 points
// and the text is the chrome's body size.
ui::View nativeButton(const WebButton& button, const NativeChrome& chrome);

} // namespace quorin
