/*
 * Draws filled versions of sidebar symbols from vector parts. A table built on first use maps a
 * symbol name to an ordered list of shapes on a 24-unit square, and the two lookups read it. The
 * view scales its parts to its size and paints them in the environment's foreground colour, with
 * cut parts erasing what earlier parts painted. Order within a list therefore matters: a cut has
 * to follow the shape it opens.
 */
#include "design/FilledSidebarIcons.hpp"

#include "design/GlyphCanvas.hpp"
#include "design/WebIconPath.hpp"
#include "ui/Accessibility.hpp"
#include "ui/CairoPath.hpp"

#include <array>
#include <unordered_map>

namespace quorin {

namespace {

using Kind = FilledIconPart::Kind;
using Path = WebIconNode::Path;
using Circle = WebIconNode::Circle;
using Box = WebIconNode::Rect;

FilledIconPart part(Kind kind, WebIconNode shape) {
    return {kind, shape};
}

using GlyphTable = std::unordered_map<std::string_view, std::vector<FilledIconPart>>;

GlyphTable makeGlyphs() {
    GlyphTable table;
    // The door is a notch in the outline, so it needs no cut. It spans x 9 to 15, and the stroke
    // around the fill narrows it: at stroke width 2, from 6 units to 4.
    table["house"] = {
        part(Kind::fill, Path{"M3 10a2 2 0 0 1 .709-1.528l7-6a2 2 0 0 1 2.582 0l7 6A2 2 0 0 1 21 "
                              "10v9a2 2 0 0 1-2 2h-4v-8a1 1 0 0 0-1-1h-4a1 1 0 0 0-1 1v8H5a2 2 0 "
                              "0 1-2-2z"})};
    // The links run from rim to rim: the level one from 4.5 + 2.5 = 7 to 19.5 - 2.5 = 17.
    table["point.3.connected.trianglepath.dotted"] = {
        part(Kind::fill, Circle{12, 4.5, 2.5}),  part(Kind::stroke, Path{"m10.2 6.3-3.9 3.9"}),
        part(Kind::fill, Circle{4.5, 12, 2.5}),  part(Kind::stroke, Path{"M7 12h10"}),
        part(Kind::fill, Circle{19.5, 12, 2.5}), part(Kind::stroke, Path{"m13.8 17.7 3.9-3.9"}),
        part(Kind::fill, Circle{12, 19.5, 2.5})};
    table["bookmark"] = {part(Kind::fill, Path{"m19 21-7-4-7 4V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v16z"})};
    // The whole tray is outlined, but only the part from y 12 down is filled.
    table["tray"] = {
        part(Kind::stroke, Path{"M5.45 5.11 2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 "
                                "2 0 0 0 16.76 4H7.24a2 2 0 0 0-1.79 1.11z"}),
        part(Kind::fill, Path{"M2 12h6l2 3h4l2-3h6v6a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2z"})};
    table["doc.on.doc"] = {
        part(Kind::fill, Path{"M9 18a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h7l4 4v10a2 2 0 0 1-2 2Z"}),
        part(Kind::stroke, Path{"M3 7.6v12.8A1.6 1.6 0 0 0 4.6 22h9.8"})};
    table["checkmark.square"] = {part(Kind::fill, Box{3, 3, 18, 18, 2, 2}),
                                 part(Kind::cutStroke, Path{"m8.5 12 2.5 2.5 4.5-5"})};
    // The two rings share the body's ink, so they show only where they rise above its top edge.
    // The header line and the six dots are cut, so they come after the body.
    table["calendar"] = {part(Kind::fill, Box{3, 4, 18, 18, 2, 2}), part(Kind::stroke, Path{"M8 2v4M16 2v4"}),
                         part(Kind::cutStroke, Path{"M3 10h18"}),   part(Kind::cutFill, Circle{8, 14, 1}),
                         part(Kind::cutFill, Circle{12, 14, 1}),    part(Kind::cutFill, Circle{16, 14, 1}),
                         part(Kind::cutFill, Circle{8, 18, 1}),     part(Kind::cutFill, Circle{12, 18, 1}),
                         part(Kind::cutFill, Circle{16, 18, 1})};
    table["rectangle.stack"] = {
        part(Kind::fill,
             Path{"M12.83 2.18a2 2 0 0 0-1.66 0L2.6 6.08a1 1 0 0 0 0 1.83l8.58 3.91a2 2 0 0 0 1.66 "
                  "0l8.58-3.9a1 1 0 0 0 0-1.83Z"}),
        part(Kind::stroke, Path{"M2 12a1 1 0 0 0 .58.91l8.6 3.91a2 2 0 0 0 1.65 0l8.58-3.9A1 1 0 0 0 22 12"}),
        part(Kind::stroke,
             Path{"M2 17a1 1 0 0 0 .58.91l8.6 3.91a2 2 0 0 0 1.65 0l8.58-3.9A1 1 0 0 0 22 17"})};
    table["square.and.arrow.up"] = {part(Kind::fill, Circle{18, 5, 3}), part(Kind::fill, Circle{6, 12, 3}),
                                    part(Kind::fill, Circle{18, 19, 3}),
                                    part(Kind::stroke, Path{"m8.59 13.51 6.83 3.98M15.41 6.51l-6.82 3.98"})};
    // The shackle starts and ends at y 11, the body's top edge, so the two join.
    table["lock"] = {part(Kind::fill, Box{3, 11, 18, 11, 2, 2}),
                     part(Kind::stroke, Path{"M7 11V7a5 5 0 0 1 10 0v4"})};
    table["plus.forwardslash.minus"] = {
        part(Kind::fill, Path{"M15 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7Z"}),
        part(Kind::cutStroke, Path{"M9 10h6M12 7v6M9 17h6"})};
    table["rectangle.3.group"] = {part(Kind::fill, Box{3, 3, 18, 7, 1, 1}),
                                  part(Kind::fill, Box{3, 14, 9, 7, 1, 1}),
                                  part(Kind::fill, Box{16, 14, 5, 7, 1, 1})};
    return table;
}

const GlyphTable& glyphs() {
    // Built once and not changed afterwards, so spans handed out by filledSidebarGlyph stay valid.
    // The keys are views of string literals, which last as long.
    static const GlyphTable table = makeGlyphs();
    return table;
}

void drawParts(cairo_t* cr, const std::vector<FilledIconPart>& parts, const ui::Rect& frame,
               double strokeWidth, const ui::Color& ink) {
    cairo_save(cr);
    // The cuts erase inside this group only, never what lies behind the glyph.
    cairo_push_group(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    // Both axes scale by the width, so the frame is expected to be square. Line widths scale too:
    // a stroke of 2 in a 48-wide frame is drawn 4 wide.
    cairo_scale(cr, frame.size.width / 24, frame.size.width / 24);
    cairo_set_line_width(cr, strokeWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, 10);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const FilledIconPart& piece : parts) {
        ui::PathElements path;
        addNode(piece.shape, path);
        cairo_new_path(cr);
        ui::appendPath(cr, path);
        const bool cut = piece.kind == Kind::cutStroke || piece.kind == Kind::cutFill;
        // DEST_OUT erases by the source's alpha and ignores its colour, hence the opaque black
        // below; a translucent ink would leave a trace in the cut.
        cairo_set_operator(cr, cut ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
        if (cut)
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
        else
            setSourceColor(cr, ink);
        switch (piece.kind) {
        case Kind::fill:
            // Keeping the path lets the stroke run round the fill, which grows by half the stroke
            // width: a circle of radius 2.5 at stroke width 2 reaches 3.5.
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
        case Kind::stroke:
        case Kind::cutStroke:
            cairo_stroke(cr);
            break;
        case Kind::cutFill:
            cairo_fill(cr);
            break;
        }
    }
    // Ending the group also restores the state from before it, so the paint uses the caller's
    // operator, not the last part's.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

// An unknown name gives an empty span; a known one gives a view into the shared table, not a copy.
std::span<const FilledIconPart> filledSidebarGlyph(std::string_view symbolName) {
    const auto found = glyphs().find(symbolName);
    if (found == glyphs().end()) return {};
    return found->second;
}

bool hasFilledSidebarGlyph(std::string_view symbolName) {
    return glyphs().contains(symbolName);
}

ui::View FilledSidebarIconView::body() const {
    // The closure copies the parts and stroke width, so drawing does not rely on this view object.
    const ui::View canvas =
        glyphCanvas([parts = parts, strokeWidth = strokeWidth](cairo_t* cr, const ui::Rect& frame,
                                                               const ui::Environment& environment) {
            drawParts(cr, parts, frame, strokeWidth, environment.foreground);
        });
    return ui::accessibilityHidden(canvas.frame(size, size));
}

} // namespace quorin
