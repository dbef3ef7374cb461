/*
 * Wraps a Cairo drawing callback in a leaf view node and supplies the outline helpers such
 * callbacks use. The node accepts the size offered, then records a command that calls the drawing
 * with the frame and environment it was placed with. A callback can map an outline with
 * transformed and paint it with fillOutline.
 */
#include "design/GlyphCanvas.hpp"

#include "ui/CairoPath.hpp"

#include <algorithm>
#include <memory>

namespace quorin {
namespace {

class GlyphCanvasNode final : public ui::ViewNode {
  public:
    explicit GlyphCanvasNode(GlyphDrawing drawing) : drawing(std::move(drawing)) {}

    // Each side is settled alone, and a negative offer becomes 0: a width of 24 with no height
    // gives 24 x 10.
    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment&) const override {
        const auto side = [](std::optional<double> offered) {
            return offered ? std::max(*offered, 0.0) : 10.0;
        };
        return {side(proposal.width), side(proposal.height)};
    }

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        if (self.frame.isEmpty()) return;
        ui::DisplayList content;
        // Strokes centred on the frame's edge reach out by half their width.
        content.add(ui::CairoCommand{self.frame.outsetBy(2),
                                     [drawing = drawing, frame = self.frame, environment = self.environment](
                                         cairo_t* cr) { drawing(cr, frame, environment); }});
        out.opacity(context.opacity, std::move(content));
    }

  private:
    GlyphDrawing drawing;
};

} // namespace

// Scaling comes first, so the translation isn't scaled: (3, 4) at scale 2 with translation (10, 0)
// lands on (16, 8). Control points are mapped for cubics only and left empty for other kinds.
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

void setSourceColor(cairo_t* cr, const ui::Color& color) {
    // Cairo wants channels from 0 to 1; the colour channels run to 255, but alpha is already a
    // fraction.
    cairo_set_source_rgba(cr, color.red / 255, color.green / 255, color.blue / 255, color.alpha);
}

void fillOutline(cairo_t* cr, const ui::PathElements& outline, const ui::Color& color) {
    // Drops any path left on the context, which would otherwise be filled too.
    cairo_new_path(cr);
    ui::appendPath(cr, outline);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setSourceColor(cr, color);
    cairo_fill(cr);
}

ui::View glyphCanvas(GlyphDrawing drawing) {
    return ui::View(std::make_shared<GlyphCanvasNode>(std::move(drawing)));
}

} // namespace quorin
