/*
 * Turns path data into an outline by one uniform scale; a single drawing is handled as a brand
 * shape of one string.
 */
#include "design/WebBrandShape.hpp"

#include "design/GlyphCanvas.hpp"
#include "design/SvgPathData.hpp"

namespace quorin {

ui::PathElements WebBrandShape::path(const ui::Rect& rect) const {
    // A height of 256 over a unitHeight of 512 scales by 0.5.
    const double s = rect.height() / unitHeight;
    // A rectangle with no height draws nothing.
    if (!(s > 0)) return {};
    ui::PathElements outline;
    for (const std::string& data : d)
        addSVGPathData(data, outline);
    return transformed(outline, s, s, rect.origin);
}

ui::PathElements WebSVGPathShape::path(const ui::Rect& rect) const {
    return WebBrandShape{{d}, viewBox}.path(rect);
}

} // namespace quorin
