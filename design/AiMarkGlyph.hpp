#pragma once
// The assistant's mark: its outline as a shape, as a view (in its violet-to-coral gradient or
// in one colour) and drawn straight into a Cairo context.
#include "ui/Color.hpp"
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <string_view>

namespace quorin {

// The outline scaled by min(width, height) / 502 and put in the rectangle's top-left square.
struct AiMarkShape {
    ui::PathElements path(const ui::Rect& rect) const;
};

// The mark filling a size x size square: with its gradient, or with the environment's
// foreground colour when mono.
struct AiMarkGlyph {
    // The symbol name screens use for the mark in place of a system symbol.
    static constexpr std::string_view symbolName = "quorin.vesk-ai";

    AiMarkGlyph(double size, bool mono) : size(size), mono(mono) {}

    double size;
    bool mono;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct AiMarkImage {
    // The gradient mark, square and centred in the rectangle; the context's state is kept.
    static void draw(cairo_t* cr, const ui::Rect& rect);
};

} // namespace quorin
