/*
 * Draws a small folder with cairo in fixed design units and wraps it as a view with a drop shadow.
 * The body hands a drawing closure to a canvas, and the closure works out the tints for the scheme
 * found at draw time. The art is painted from back to front: the back folders of a stack, the
 * folder's own back, the sheet, the pocket's shadow, the pocket and its highlight. Each layer
 * covers part of the one before, so their order matters. The shadow node then wraps the finished
 * drawing as a whole.
 */
#include "design/FolderGlyph.hpp"

#include "design/GlyphCanvas.hpp"
#include "design/UiColors.hpp"
#include "ui/CairoPath.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/PathGeometry.hpp"

#include <memory>

namespace quorin {
namespace {

// Colour channels are scaled from 0 to 255 down to cairo's 0 to 1; alpha is already in that range.
void setColor(cairo_t* cr, const RGBA& color) {
    cairo_set_source_rgba(cr, color.r / 255, color.g / 255, color.b / 255, color.a);
}

// A quadratic corner as the cubic that draws it.
void corner(cairo_t* cr, double cx, double cy, double x, double y) {
    // Needs a current point, which is the curve's start. Each cubic control point lies two thirds
    // of the way from an end to the quadratic's control: from (30, -26.4) by (30, -44) to (46.5,
    // -44) they are about (30, -38.13) and (35.5, -44).
    double x0 = 0, y0 = 0;
    cairo_get_current_point(cr, &x0, &y0);
    cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                   y + 2.0 / 3 * (cy - y), x, y);
}

// The fill consumes the path. Cairo takes its own reference to the pattern, so the caller still
// has to destroy the one it created.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

// The rearmost folder of a stack, inset 30 units on each side, with its tab reaching up to -44.
void farBack(cairo_t* cr) {
    cairo_move_to(cr, 30, -26.4);
    corner(cr, 30, -44, 46.5, -44);
    cairo_line_to(cr, 84, -44);
    cairo_curve_to(cr, 94.5, -44, 97.5, -32.8, 108, -32.8);
    cairo_line_to(cr, 193.5, -32.8);
    corner(cr, 210, -32.8, 210, -15.2);
    cairo_line_to(cr, 210, 114.4);
    corner(cr, 210, 132, 193.5, 132);
    cairo_line_to(cr, 46.5, 132);
    corner(cr, 30, 132, 30, 114.4);
    cairo_close_path(cr);
}

// The middle folder, inset 15 units, with its tab at -22, so a strip of the rearmost one shows
// above it.
void nearBack(cairo_t* cr) {
    cairo_move_to(cr, 15, -2.2);
    corner(cr, 15, -22, 34.25, -22);
    cairo_line_to(cr, 78, -22);
    cairo_curve_to(cr, 90.25, -22, 93.75, -9.4, 106, -9.4);
    cairo_line_to(cr, 205.75, -9.4);
    corner(cr, 225, -9.4, 225, 10.4);
    cairo_line_to(cr, 225, 156.2);
    corner(cr, 225, 176, 205.75, 176);
    cairo_line_to(cr, 34.25, 176);
    corner(cr, 15, 176, 15, 156.2);
    cairo_close_path(cr);
}

// The front folder's back fills the whole 240 by 220 design area; its tab tops out at 0 and the
// rest of its upper edge at 14.
void folderBack(cairo_t* cr) {
    cairo_move_to(cr, 0, 22);
    corner(cr, 0, 0, 22, 0);
    cairo_line_to(cr, 72, 0);
    cairo_curve_to(cr, 86, 0, 90, 14, 104, 14);
    cairo_line_to(cr, 218, 14);
    corner(cr, 240, 14, 240, 36);
    cairo_line_to(cr, 240, 198);
    corner(cr, 240, 220, 218, 220);
    cairo_line_to(cr, 22, 220);
    corner(cr, 0, 220, 0, 198);
    cairo_close_path(cr);
}

// Starts a fresh path and leaves it current, for the caller to fill or stroke.
void rounded(cairo_t* cr, double x, double y, double width, double height, double radius) {
    cairo_new_path(cr);
    ui::appendPath(cr, ui::roundedRectPath(ui::makeRect(x, y, width, height), {radius, radius},
                                           ui::RoundedCornerStyle::continuous));
}

// Records what the child draws in a list of its own, so that one shadow falls from the whole glyph
// instead of one from each layer. Both colours are kept because the scheme is known only when
// drawing.
class ShadowedNode final : public ui::ModifierNode {
  public:
    ShadowedNode(ui::ViewNodePtr child, RGBA light, RGBA dark)
        : ModifierNode(std::move(child)), light(light), dark(dark) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        ui::DisplayList content;
        drawChildren(self, context, content);
        // A child that drew nothing adds no shadow command.
        if (content.empty()) return;
        const RGBA& color = self.environment.colorScheme == ColorScheme::dark ? dark : light;
        ui::DropShadowCommand shadow;
        // A platform radius of 0.75 blurs as a style sheet's 1.5.
        shadow.layers.push_back({toUi(color), 0, 0.5, 1.5});
        shadow.content = std::make_shared<const ui::DisplayList>(std::move(content));
        out.add(std::move(shadow));
    }

  private:
    RGBA light;
    RGBA dark;
};

} // namespace

FolderGlyph::FolderGlyph(std::optional<std::string> colorId, double size, Kind kind)
    : color(FolderColor::resolve(colorId ? std::optional<std::string_view>(*colorId) : std::nullopt)),
      size(size), kind(kind) {}

FolderGlyph::Tints FolderGlyph::tints(const RGBA& folder, ColorScheme scheme) {
    const RGBA base = folder.oklabMix({154, 159, 171, 1}, 0.84);
    Tints out;
    if (scheme == ColorScheme::dark) {
        const RGBA k = base.oklabMix({34, 34, 39, 1}, 0.5);
        const RGBA p = base.oklabMix({58, 58, 66, 1}, 0.48).oklabMix(k, 0.82);
        const RGBA q = base.oklabMix({31, 31, 36, 1}, 0.4).oklabMix(k, 0.78);
        out.backStart = base.oklabMix({26, 26, 30, 1}, 0.44);
        out.backEnd = base.oklabMix({42, 42, 47, 1}, 0.56);
        out.pocketTop = p.oklabMix(q, 0.6);
        out.pocketBottom = p.oklabMix(q, 0.4);
        out.paper = {217, 217, 222, 1};
        out.pocketShadow = {0, 0, 0, 0.35};
        out.highlight = {255, 255, 255, 0.12};
        out.glyphShadow = {0, 0, 0, 0.2};
    } else {
        const RGBA k = base.oklabMix({255, 255, 255, 1}, 0.65);
        const RGBA p = k.oklabMix({255, 255, 255, 1}, 0.5).oklabMix(k, 0.62);
        const RGBA q = k.oklabMix({58, 58, 72, 1}, 0.92).oklabMix(k, 0.66);
        out.backStart = k.oklabMix({44, 44, 58, 1}, 0.84);
        out.backEnd = k.oklabMix({255, 255, 255, 1}, 0.86);
        out.pocketTop = p.oklabMix(q, 0.6);
        out.pocketBottom = p.oklabMix(q, 0.4);
        out.paper = {255, 255, 255, 1};
        out.pocketShadow = {30, 30, 50, 0.16};
        out.highlight = {255, 255, 255, 0.55};
        out.glyphShadow = {30, 30, 50, 0.088};
    }
    return out;
}

void FolderGlyph::draw(cairo_t* cr, const ui::Rect& rect, Kind kind, const Tints& tints, ColorScheme scheme) {
    // Only the height sets the scale: a stack 66 high gets 66 / 264 = 0.25 and comes out 60 wide,
    // whatever the rectangle's width.
    const double unit = rect.height() / designHeight(kind);
    // Written as a negation so that NaN is turned away along with zero and negative heights. It
    // returns before the save, which keeps save and restore paired.
    if (!(unit > 0)) return;
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, unit, unit);
    // The two back folders of a stack lie above the folder, at negative heights.
    if (kind == Kind::stack) cairo_translate(cr, 0, 44);

    // One gradient in design coordinates serves all the back shapes, so a stack's folders are
    // shaded by where they lie. Points above its start, such as the far tab, take the start
    // colour.
    cairo_pattern_t* back = cairo_pattern_create_linear(0, 0, 144, 220);
    const auto stop = [](cairo_pattern_t* pattern, double at, const RGBA& c) {
        cairo_pattern_add_color_stop_rgba(pattern, at, c.r / 255, c.g / 255, c.b / 255, c.a);
    };
    stop(back, 0, tints.backStart);
    stop(back, 1, tints.backEnd);
    if (kind == Kind::stack) {
        // The far folder is painted opaque into a group and then laid down at 0.7. Popping the
        // group replaces the source, and the next fill sets the gradient again.
        cairo_push_group(cr);
        cairo_new_path(cr);
        farBack(cr);
        fillWith(cr, back);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.7);
        cairo_new_path(cr);
        nearBack(cr);
        fillWith(cr, back);
    }
    cairo_new_path(cr);
    folderBack(cr);
    fillWith(cr, back);
    cairo_pattern_destroy(back);

    // The sheet runs from 32 to 152, and the pocket painted later hides it from 96 down.
    if (kind == Kind::notes) {
        rounded(cr, 40, 32, 160, 120, 12);
        setColor(cr, tints.paper);
        if (scheme == ColorScheme::dark) {
            cairo_fill(cr);
        } else {
            // The path is kept so that the same outline can be stroked, giving the white sheet a
            // faint edge in the light scheme.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    }
    // Starts 8 units above the pocket and ends level with it at 220, so it shows as a band along
    // the pocket's top edge.
    rounded(cr, 0, 88, 240, 132, 15.6);
    setColor(cr, tints.pocketShadow);
    cairo_fill(cr);

    rounded(cr, 0, 96, 240, 124, 15.6);
    cairo_pattern_t* pocket = cairo_pattern_create_linear(0, 96, 0, 220);
    stop(pocket, 0, tints.pocketTop);
    stop(pocket, 1, tints.pocketBottom);
    fillWith(cr, pocket);
    cairo_pattern_destroy(pocket);

    cairo_new_path(cr);
    // The line runs between the pocket's corner radii, 15.6 and 240 - 15.6. At 7 units wide it
    // covers 97.5 to 104.5, just inside the pocket's top at 96.
    cairo_move_to(cr, 15.6, 101);
    cairo_line_to(cr, 224.4, 101);
    setColor(cr, tints.highlight);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10);
    cairo_stroke(cr);
    cairo_restore(cr);
}

ui::View FolderGlyph::body() const {
    // The closure captures copies, not this, so the view can be drawn after the glyph value is
    // gone.
    const RGBA folder = color.color;
    const Kind drawn = kind;
    const ui::View canvas =
        glyphCanvas([folder, drawn](cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment) {
            const ColorScheme scheme = environment.colorScheme;
            FolderGlyph::draw(cr, frame, drawn, FolderGlyph::tints(folder, scheme), scheme);
        });
    const ui::View shadowed(std::make_shared<ShadowedNode>(canvas.node(),
                                                           tints(folder, ColorScheme::light).glyphShadow,
                                                           tints(folder, ColorScheme::dark).glyphShadow));
    // A size of 22 gives a width of 24 for a single folder and 20 for a stack, whose design is
    // taller.
    return shadowed.frame(width(), size);
}

} // namespace quorin
