#pragma once
// How the web look marks the element under the pointer: a rounded tint over it, a brightness
// lift, or a fade for links. Each effect shows only while the pointer is inside, the control is
// enabled and the caller marks it active (as a rule: not selected). Nothing here animates.
#include "ui/Button.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin {

// The identity names the pointer flag among the view's siblings.
//
// A tint of the colour variable `fill` (clear when the table lacks it) over the view's frame,
// with circular corners of `radius`; it takes no hits, so clicks reach the view.
ui::View webHover(const ui::View& view, std::string identity, double radius, std::string fill, bool active);
// Brightness +0.06 in the dark scheme, +0.05 in the light one.
ui::View webBrightHover(const ui::View& view, std::string identity, bool active);
// Opacity 0.72.
ui::View webLinkHover(const ui::View& view, std::string identity, bool active);

// The label over its whole rectangle with the tint (none while selected), then the press dip.
ui::ButtonStyle WebHoverButtonStyle(double radius, std::string fill, bool selected);
// The label over its whole rectangle with the link fade, then the press dip.
ui::ButtonStyle WebLinkButtonStyle();

} // namespace quorin
