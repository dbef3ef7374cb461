#pragma once
// The press effect of every web-look button: a brightness dip while held, not a shrink, and
// the button styles built on it.
#include "ui/Button.hpp"
#include "ui/View.hpp"

namespace quorin {

// While pressed, brightness macPressBrightness of the scheme; the dip shows at once and goes
// with an ease-out over 0.12 s. `scale` is what callers ask for; it never changes the drawing.
ui::View pressDip(const ui::View& view, bool pressed, double scale);

// The label over its whole rectangle, dipping while pressed.
ui::ButtonStyle PressDipButtonStyle(double scale);
ui::ButtonStyle WebPlainButtonStyle();
// The web button's press look; the select rows of menus use it too.
ui::ButtonStyle WebPressStyle();

} // namespace quorin
