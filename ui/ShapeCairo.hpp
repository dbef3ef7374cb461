#pragma once
// Fills and strokes outlines with Cairo, for what the toolkit has no render nodes for: free
// paths, continuous corners, strokes and gradient masks.
#include "ui/DisplayList.hpp"

#include <cairo.h>

#include <memory>

namespace quorin::ui {

struct CairoPatternFree {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternFree>;

// Null for a paint that draws nothing.
CairoPatternPtr patternOf(const Paint& paint);
void fillOutline(cairo_t* cr, const ShapeFillCommand& command);
void strokeOutline(cairo_t* cr, const ShapeStrokeCommand& command);

// The rectangle a stroke can touch, antialiasing included; empty when it draws nothing.
Rect strokeBounds(const ShapeStrokeCommand& command);

} // namespace quorin::ui
