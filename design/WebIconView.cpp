#include "design/WebIconView.hpp"

#include "design/GlyphCanvas.hpp"
#include "design/WebIconPath.hpp"
#include "ui/CairoPath.hpp"

namespace quorin {
namespace {

constexpr double iconBox = 24;

} // namespace

ui::PathElements transformed(const ui::PathElements& path, double scaleX, double scaleY,
                             ui::Point translation) {
    const auto map = [&](ui::PathPoint p) {
        return ui::PathPoint{p.x * scaleX + translation.x, p.y * scaleY + translation.y};
    };
    ui::PathElements out;
    out.reserve(path.size());
    for (const ui::PathElement& element : path) {
        if (element.kind == ui::PathElement::Kind::cubic)
            out.push_back({element.kind, map(element.to), map(element.control1), map(element.control2)});
        else
            out.push_back({element.kind, map(element.to), {}, {}});
    }
    return out;
}

ui::PathElements WebIconShape::path(const ui::Rect& rect) const {
    return transformed(*webIconPath(icon), rect.width() / iconBox, rect.height() / iconBox, rect.origin);
}

ui::View WebIconShape::view() const {
    return glyphCanvas(
        [shape = *this](cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment) {
            ui::appendPath(cr, shape.path(frame));
            setSourceColor(cr, environment.foreground);
            cairo_set_line_width(cr, WebIconView::lineWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_miter_limit(cr, 10);
            cairo_stroke(cr);
        });
}

ui::View WebIconView::body() const {
    return WebIconShape{icon}.view().frame(size, size);
}

} // namespace quorin
