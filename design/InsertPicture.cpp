/*
 * Draws the insert sheet's small pictures with Cairo. InsertPicture looks up the elements for a
 * preview key and gives them to a view node, whose draw records a command that scales the picture
 * canvas to the frame. drawInsertArt then walks the elements in order, passing each to the shape,
 * text or group routine, and a group calls back into it for its own elements. The right edge of
 * the latest text is carried along the walk so that a following bar can start after it.
 */
#include "design/InsertPicture.hpp"

#include "design/ColorRamps.hpp"
#include "design/FontFaces.hpp"
#include "design/InsertCatalog.hpp"
#include "design/UiColors.hpp"
#include "design/WebIconPath.hpp"
#include "design/WebTextView.hpp"
#include "ui/CairoPath.hpp"
#include "ui/GdkColor.hpp"
#include "ui/Text.hpp"
#include "ui/TextLayout.hpp"

#include <algorithm>
#include <numbers>
#include <vector>

namespace quorin {

namespace {

// Where the anchor point sits down the text's height.
constexpr double textAnchorHeight = 0.78;
// A miter longer than ten times the line width is cut to a bevel.
constexpr double miterLimit = 10;

void setSource(cairo_t* cr, const ui::Color& color) {
    const GdkRGBA device = ui::toGdkRGBA(color);
    gdk_cairo_set_source_rgba(cr, &device);
}

// Replaces the context's current path, so the fill, stroke or clip that follows sees this node
// alone.
void appendNode(cairo_t* cr, const WebIconNode& node) {
    ui::PathElements outline;
    addNode(node, outline);
    cairo_new_path(cr);
    ui::appendPath(cr, outline);
}

void drawShape(cairo_t* cr, const InsertShape& shape, const InsertInks& inks, std::optional<double> textEnd) {
    const InsertPaint& paint = shape.paint;
    // A copy, since the catalog's data is constant and the bar below may need moving.
    WebIconNode node = shape.node;
    auto* bar = std::get_if<WebIconNode::Rect>(&node.shape);
    if (shape.afterText && textEnd && bar) {
        // With a bar from 10 to 40, text ending at 22 and a gap of 3, the bar runs from 25 to 40,
        // 15 wide. Text ending at 39 would start it at 42, past its right edge, so the width stops
        // at 0.
        const double right = bar->x + bar->width;
        bar->x = *textEnd + *shape.afterText;
        bar->width = std::max(0.0, right - bar->x);
    }
    appendNode(cr, node);
    if (paint.fill) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        setSource(cr, inks[*paint.fill].opacity(paint.fillOpacity));
        // The path is preserved for the stroke, which is painted second and so lies over the fill.
        cairo_fill_preserve(cr);
    }
    if (paint.stroke) {
        setSource(cr, inks[*paint.stroke].opacity(paint.strokeOpacity));
        cairo_set_line_width(cr, paint.strokeWidth);
        cairo_set_line_cap(cr, paint.roundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, paint.roundJoin ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, miterLimit);
        // Dashes stay set on the context between shapes. An empty list gives a count of 0, which
        // turns dashing off, so a solid shape doesn't inherit the dashes of the one before.
        const std::vector<double> dash(paint.dash.begin(), paint.dash.end());
        cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), 0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// The web text faces: the display family for serif text, the interface family otherwise. Gives
// the text's right edge.
double drawText(cairo_t* cr, const InsertText& text, const InsertArtContext& context) {
    const ui::Font font = WebFont::font(text.serif ? WebFontFamily::display : WebFontFamily::sans, text.size,
                                        text.weight, text.italic);
    ui::TextSettings settings;
    settings.font = font;
    const auto layout =
        ui::TextLayout::make(context.fonts, {{std::string(text.text), {}, {}}}, settings, std::nullopt);
    const ui::Size size = layout->size();
    // A text 12 wide and 10 high, centred at (24, 20), gets its top left corner at (18, 12.2) and
    // returns 30 as its right edge.
    const ui::Point origin{text.x - (text.centered ? size.width / 2 : 0),
                           text.y - textAnchorHeight * size.height};
    const InsertInk ink = text.paint.fill.value_or(InsertInk::current);
    layout->draw(cr, origin, context.inks[ink].opacity(text.paint.fillOpacity));
    return origin.x + size.width;
}

void drawGroup(cairo_t* cr, const InsertGroup& group, const InsertArtContext& context) {
    // Paired with the restore below, so the clip and the rotation end with the group.
    cairo_save(cr);
    // Clipped first, so the outline stays upright while the elements turn.
    if (group.clip) {
        appendNode(cr, *group.clip);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    if (group.rotate) {
        // Moves the pivot to the origin, turns, and moves it back. Turning 90 degrees about (24,
        // 18) takes (34, 18) to (24, 28).
        cairo_translate(cr, group.rotate->cx, group.rotate->cy);
        cairo_rotate(cr, group.rotate->degrees * std::numbers::pi / 180);
        cairo_translate(cr, -group.rotate->cx, -group.rotate->cy);
    }
    // The nested call keeps its own text edge, so text inside a group doesn't shift bars outside
    // it, nor the reverse.
    drawInsertArt(cr, group.elements(), context);
    cairo_restore(cr);
}

class InsertPictureNode final : public ui::ViewNode {
  public:
    explicit InsertPictureNode(std::span<const InsertArt> elements) : elements(elements) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment&) const override {
        return {proposal.width.value_or(insertCanvasWidth), proposal.height.value_or(insertCanvasHeight)};
    }

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        if (elements.empty() || self.frame.isEmpty()) return;
        const ui::Rect frame = self.frame;
        const InsertArtContext art{InsertInks::resolve(self.environment.colorScheme),
                                   ui::fontSource(self.environment)};
        ui::DisplayList picture;
        picture.add(ui::CairoCommand{frame, [frame, art, elements = elements](cairo_t* cr) {
                                         cairo_save(cr);
                                         cairo_translate(cr, frame.origin.x, frame.origin.y);
                                         // Each axis scales on its own: a 96 x 72 frame doubles
                                         // both, while a frame of other proportions stretches the
                                         // picture.
                                         cairo_scale(cr, frame.size.width / insertCanvasWidth,
                                                     frame.size.height / insertCanvasHeight);
                                         drawInsertArt(cr, elements, art);
                                         cairo_restore(cr);
                                     }});
        out.opacity(context.opacity, std::move(picture));
    }

  private:
    std::span<const InsertArt> elements;
};

} // namespace

InsertInks InsertInks::resolve(ColorScheme scheme) {
    return {toUi(QuorinTokens::Chrome::ink.resolve(scheme)),
            toUi(QuorinTokens::Chrome::surfaceRaised.resolve(scheme)),
            toUi(QuorinTokens::Chrome::inkMuted.resolve(scheme))};
}

const ui::Color& InsertInks::operator[](InsertInk ink) const {
    switch (ink) {
    case InsertInk::paper:
        return paper;
    case InsertInk::accent:
        return accent;
    // Leaves the switch so that the return after it covers this case and any value outside the
    // enumeration.
    case InsertInk::current:
        break;
    }
    return current;
}

void drawInsertArt(cairo_t* cr, std::span<const InsertArt> elements, const InsertArtContext& context) {
    // Empty until a text is drawn, and until then a shape keeps its own rectangle even if it has a
    // gap set. Each later text replaces the value.
    std::optional<double> textEnd;
    for (const InsertArt& element : elements) {
        if (const auto* shape = std::get_if<InsertShape>(&element.item))
            drawShape(cr, *shape, context.inks, textEnd);
        else if (const auto* text = std::get_if<InsertText>(&element.item))
            textEnd = drawText(cr, *text, context);
        else
            drawGroup(cr, std::get<InsertGroup>(element.item), context);
    }
}

ui::View InsertPicture(std::string_view preview) {
    const auto elements = InsertCatalog::picture(preview);
    // An unknown key gives an empty span: nothing is drawn, but the fixed frame still takes up its
    // space. The node keeps only a span, so the elements must outlive it, as static catalog data
    // does.
    return ui::View(std::make_shared<InsertPictureNode>(elements.value_or(std::span<const InsertArt>{})))
        .frame(insertCanvasWidth, insertCanvasHeight);
}

} // namespace quorin
