#pragma once
// The assistant's mark: its outline as a shape, as a view (in its violet-to-coral gradient or
// in one colour) and drawn straight into a Cairo context.
#include "ui/Color.hpp"
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"
#include "ui/Picture.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <optional>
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

// The same mark for the web-look screens.
struct WebAiMark {
    // The petals as the web look keeps them: the same outline, scaled and then moved.
    struct AiPetals {
        ui::PathElements path(const ui::Rect& rect) const;
    };

    WebAiMark(double size, bool mono) : size(size), mono(mono) {}

    double size;
    bool mono;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct AiMarkImage {
    // The gradient mark, square and centred in the rectangle; the context's state is kept.
    static void draw(cairo_t* cr, const ui::Rect& rect);
    // The gradient mark of size × size points centred in a canvas × canvas picture (canvas absent:
    // size), for menus, toolbars and tabs; `scale` pixels a point. The widget showing it carries
    // its accessible label: a toolkit picture has none.
    static ui::Picture picture(double size, std::optional<double> canvas = std::nullopt, double scale = 1);
};

} // namespace quorin
