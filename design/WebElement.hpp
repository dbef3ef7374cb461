#pragma once
// The whole measured web element around a view (padding, measured size, text colour, box and
// opacity), and the pair adjustments the controls apply before drawing.
#include "design/styles/WebStyles.hpp"
#include "ui/Geometry.hpp"
#include "ui/View.hpp"

#include <string_view>

namespace quorin {

ui::EdgeInsets edgeInsets(const WebInsets& insets);

// Both records with the corner radius replaced.
WebStylePair withRadius(const WebStylePair& pair, double radius);

// Keys of controls a finger or pointer aims at.
bool isTouchKey(std::string_view key);

// For a touch key, heights from 24 up to (not including) 44 become 44 in both records; other
// keys and heights are left alone.
WebStylePair touchSized(const WebStylePair& pair, std::string_view key);

// The whole measured element: padding, the measured height and width where asked, the text
// colour as foreground, the box, and the element's opacity.
ui::View webElement(const ui::View& view, const WebStylePair& pair, bool fixedHeight, bool fixedWidth);

} // namespace quorin
