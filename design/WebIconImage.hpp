#pragma once
// Icons drawn straight into a Cairo context and as images: the icon keeps its square shape
// and sits centred in the rectangle it is given, stroked 1.25 points wide whatever its size.
#include "design/GlyphImage.hpp"
#include "design/WebIcon.hpp"
#include "ui/Color.hpp"
#include "ui/Geometry.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <optional>
#include <string>

namespace quorin {

// The square the 24-unit icon box fills: the rectangle's shorter side, centred.
ui::Rect webIconFit(const ui::Rect& rect);

// Strokes the icon fitted to the rectangle in the colour; the context's state is kept.
// `strokeWidth` changes nothing.
void draw(WebIcon icon, cairo_t* cr, const ui::Rect& rect, double strokeWidth, const ui::Color& color);

// A template image view of size x size points, drawn in the environment's foreground colour.
ui::View image(WebIcon icon, double size, double strokeWidth);

// A template image of size x size points for leaf widgets.
GlyphImage nsImage(WebIcon icon, double size, double strokeWidth, std::optional<std::string> label);

} // namespace quorin
