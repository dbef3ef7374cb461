#pragma once
// Drawing glyphs, icons and marks: a leaf view that takes the whole size it is offered and
// draws into it with Cairo, the way the design's shapes do, and the outline helpers they share.
#include "ui/Color.hpp"
#include "ui/Environment.hpp"
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <functional>

namespace quorin {

// Draws in the coordinates of the whole tree; `frame` is the view's rectangle there.
using GlyphDrawing =
    std::function<void(cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment)>;

// Every point of the outline through the scale, then the translation.
ui::PathElements transformed(const ui::PathElements& path, double scaleX, double scaleY,
                             ui::Point translation);

// Fills the outline in the colour with the non-zero winding rule, which it leaves set along
// with the colour as source.
void fillOutline(cairo_t* cr, const ui::PathElements& outline, const ui::Color& color);
void setSourceColor(cairo_t* cr, const ui::Color& color);

// An absent side of the offer takes 10 points, as a shape's ideal size does.
ui::View glyphCanvas(GlyphDrawing drawing);

} // namespace quorin
