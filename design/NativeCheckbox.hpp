#pragma once
// The platform's own checkbox, what the web checkbox row becomes under a native chrome: a small
// box painted from one table of states, filled with the chrome's accent when ticked.
#include "design/NativeChrome.hpp"
#include "design/TokenTypes.hpp"
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin {

namespace NativeCheckbox {
inline constexpr double side = 14;
inline constexpr double radius = 3;
inline constexpr double edgeWidth = 1;
inline constexpr double markSize = 11;
inline constexpr double markStroke = 3;
// Between the box and the label.
inline constexpr double spacing = 6;
inline constexpr double disabledOpacity = 0.5;

struct Paint {
    // Ticked boxes take the chrome's accent instead of `fill`.
    bool accentFill = false;
    ColorPair fill;
    ColorPair edge;
    // Laid over the box while the pointer holds it down.
    ColorPair pressShade;
};

// The table's row for a box that is ticked or not.
const Paint& paint(bool on);
} // namespace NativeCheckbox

ui::View nativeCheckboxBox(bool on, bool pressed, const NativeChrome& chrome);

// The box before the label stretched to the full width; a click anywhere on the row flips the
// value. The identity names its press state.
ui::View nativeCheckboxRow(std::string identity, ui::Binding<bool> on, ui::View label,
                           const NativeChrome& chrome);

} // namespace quorin
