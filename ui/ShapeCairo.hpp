#pragma once
// Fills and strokes outlines with Cairo, for what the toolkit has no render nodes for: free
// paths, continuous corners, strokes and gradient masks.
#include "ui/DisplayList.hpp"

#include <cairo.h>

namespace quorin::ui {

// The paint as the context's source; nothing is set for a paint that draws nothing.
void setSource(cairo_t* cr, const Paint& paint);
void fillOutline(cairo_t* cr, const ShapeFillCommand& command);
void strokeOutline(cairo_t* cr, const ShapeStrokeCommand& command);

// The rectangle a stroke can touch, antialiasing included; empty when it draws nothing.
Rect strokeBounds(const ShapeStrokeCommand& command);

} // namespace quorin::ui
