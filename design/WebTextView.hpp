#pragma once
// Web-matched text: the web faces from the font cache, the text style of a measured element,
// and the modifier that sets a view's text in CSS line boxes.
#include "design/WebText.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Font.hpp"
#include "ui/View.hpp"

namespace quorin {

namespace WebFont {

// Sans and mono take the weight on their variable faces' axis (sans with the cv11, ss01 and
// ss03 features); display picks its static face by bucketed weight and alone honours italic;
// system is the interface face at the bucketed weight.
ui::Font font(WebFontFamily family, double size, double weight, bool italic);

// Ascent plus descent plus the face's line gap.
double naturalLineHeight(const ui::FontMetrics& metrics);

} // namespace WebFont

// The style's family, size and weight, upright.
ui::Font font(const WebTextStyle& style);

// The element's font, size, weight and letter spacing, with its CSS line height or, without
// one, 1.55 times the size rounded.
WebTextStyle textStyle(const WebComputedStyle& style);

// Sets text in the style: lines L high with the first baseline half the extra leading below the
// top, a single line (line limit 1) exactly L high. Each text inside the view gets its own line
// box. Under a native chrome without brand text, the chrome's text style; a system-family style
// gets its font and nothing else.
ui::View webText(const ui::View& view, const WebTextStyle& style);

// The opposite colour scheme for the subtree.
ui::View uiInvert(const ui::View& view);

} // namespace quorin
