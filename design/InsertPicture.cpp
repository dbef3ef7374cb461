#include "design/InsertPicture.hpp"

#include "design/ColorRamps.hpp"
#include "design/FontFaces.hpp"
#include "design/InsertCatalog.hpp"
#include "design/UiColors.hpp"
#include "design/WebIconPath.hpp"
#include "platform/FontRegistry.hpp"
#include "ui/CairoPath.hpp"
#include "ui/GdkColor.hpp"

#include <pango/pangocairo.h>

#include <numbers>
#include <vector>

namespace quorin {

namespace {

// Where the anchor point sits down the text's height.
constexpr double textAnchorHeight = 0.78;
constexpr double miterLimit = 10;
// The interface face's alternates, as the web text sets them.
constexpr const char* sansFeatures = "cv11 1, ss01 1, ss03 1";

void setSource(cairo_t* cr, const ui::Color& color) {
    const GdkRGBA device = ui::toGdkRGBA(color);
    gdk_cairo_set_source_rgba(cr, &device);
}

void appendNode(cairo_t* cr, const WebIconNode& node) {
    ui::PathElements outline;
    addNode(node, outline);
    cairo_new_path(cr);
    ui::appendPath(cr, outline);
}

void drawShape(cairo_t* cr, const InsertShape& shape, const InsertInks& inks) {
    const InsertPaint& paint = shape.paint;
    appendNode(cr, shape.node);
    if (paint.fill) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        setSource(cr, inks[*paint.fill].opacity(paint.fillOpacity));
        cairo_fill_preserve(cr);
    }
    if (paint.stroke) {
        setSource(cr, inks[*paint.stroke].opacity(paint.strokeOpacity));
        cairo_set_line_width(cr, paint.strokeWidth);
        cairo_set_line_cap(cr, paint.roundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, paint.roundJoin ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, miterLimit);
        const std::vector<double> dash(paint.dash.begin(), paint.dash.end());
        cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), 0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// The web text faces: the display family for serif text, the interface family otherwise.
void drawText(cairo_t* cr, const InsertText& text, const InsertInks& inks) {
    PangoContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    pango_cairo_update_context(cr, context.get());

    const FaceRequest face =
        faceRequest(text.serif ? WebFontFamily::display : WebFontFamily::sans, text.weight, text.italic);
    const FontDescriptionPtr description = faceDescription(face.family, face.weight, face.italic, text.size);
    std::unique_ptr<PangoLayout, GObjectUnref> layout(pango_layout_new(context.get()));
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.text.data(), static_cast<int>(text.text.size()));
    if (!text.serif) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_font_features_new(sansFeatures));
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }

    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double width = static_cast<double>(logical.width) / PANGO_SCALE;
    const double height = static_cast<double>(logical.height) / PANGO_SCALE;
    const double left =
        text.x - (text.centered ? width / 2 : 0) - static_cast<double>(logical.x) / PANGO_SCALE;
    const double top = text.y - textAnchorHeight * height - static_cast<double>(logical.y) / PANGO_SCALE;

    const InsertInk ink = text.paint.fill.value_or(InsertInk::current);
    setSource(cr, inks[ink].opacity(text.paint.fillOpacity));
    cairo_move_to(cr, left, top);
    pango_cairo_show_layout(cr, layout.get());
    cairo_new_path(cr);
}

void drawGroup(cairo_t* cr, const InsertGroup& group, const InsertInks& inks) {
    cairo_save(cr);
    // Clipped first, so the outline stays upright while the elements turn.
    if (group.clip) {
        appendNode(cr, *group.clip);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    if (group.rotate) {
        cairo_translate(cr, group.rotate->cx, group.rotate->cy);
        cairo_rotate(cr, group.rotate->degrees * std::numbers::pi / 180);
        cairo_translate(cr, -group.rotate->cx, -group.rotate->cy);
    }
    drawInsertArt(cr, group.elements(), inks);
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
        const InsertInks inks = InsertInks::resolve(self.environment.colorScheme);
        ui::DisplayList picture;
        picture.add(ui::CairoCommand{frame, [frame, inks, elements = elements](cairo_t* cr) {
                                         cairo_save(cr);
                                         cairo_translate(cr, frame.origin.x, frame.origin.y);
                                         cairo_scale(cr, frame.size.width / insertCanvasWidth,
                                                     frame.size.height / insertCanvasHeight);
                                         drawInsertArt(cr, elements, inks);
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
    case InsertInk::current:
        break;
    }
    return current;
}

void drawInsertArt(cairo_t* cr, std::span<const InsertArt> elements, const InsertInks& inks) {
    for (const InsertArt& element : elements) {
        if (const auto* shape = std::get_if<InsertShape>(&element.item))
            drawShape(cr, *shape, inks);
        else if (const auto* text = std::get_if<InsertText>(&element.item))
            drawText(cr, *text, inks);
        else
            drawGroup(cr, std::get<InsertGroup>(element.item), inks);
    }
}

ui::View InsertPicture(std::string_view preview) {
    const auto elements = InsertCatalog::picture(preview);
    return ui::View(std::make_shared<InsertPictureNode>(elements.value_or(std::span<const InsertArt>{})))
        .frame(insertCanvasWidth, insertCanvasHeight);
}

} // namespace quorin
