#pragma once
// A leaf view that takes the whole size it is offered and draws into it with Cairo, the way
// the design's shapes do. Glyphs, icons and marks are drawn through it.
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

// Fills the outline in the colour with the non-zero winding rule; the source and path are
// replaced, nothing else of the context's state.
void fillOutline(cairo_t* cr, const ui::PathElements& outline, const ui::Color& color);
void setSourceColor(cairo_t* cr, const ui::Color& color);

// An absent side of the offer takes 10 points, as a shape's ideal size does.
ui::View glyphCanvas(GlyphDrawing drawing);

} // namespace quorin
