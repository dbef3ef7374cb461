/*
 * Carries web text styles into the view tree. The modifier wraps a view in a node that changes
 * only the environment handed to its child, so texts at any depth below pick up the font, tracking
 * and line height from there. Styles of measured elements are first converted to the same text
 * style record, and fonts are built from that record in one place.
 */
#include "design/WebTextView.hpp"

#include "design/NativeChrome.hpp"
#include "design/QuorinFont.hpp"
#include "ui/ModifierNode.hpp"

namespace quorin {

namespace {

class WebTextNode final : public ui::ModifierNode {
  public:
    WebTextNode(ui::ViewNodePtr child, const WebTextStyle& style)
        : ModifierNode(std::move(child)), style(style) {}

    ui::Environment childEnvironment(const ui::Environment& environment) const override {
        ui::Environment inner = environment;
        WebTextStyle set = style;
        const NativeChrome* chrome = nativeChrome(environment);
        // The chrome's replacement comes before the family test, so a system-family style supplied
        // by the chrome also takes the font-only branch.
        if (chrome && chrome->forText()) set = chrome->text(set);
        if (set.family == WebFontFamily::system) {
            inner.font = font(set);
            // The environment is a copy of the outer one and may hold a line height set by an
            // enclosing webText; clearing it keeps that height off the system face.
            inner.lineHeight.reset();
            return inner;
        }
        inner.font = font(set);
        inner.tracking = set.letterSpacing;
        inner.lineHeight = set.leading;
        return inner;
    }

  private:
    WebTextStyle style;
};

} // namespace

ui::Font WebFont::font(WebFontFamily family, double size, double weight, bool italic) {
    // Registration is requested on each call, so no caller has to arrange it before asking for a
    // font.
    QuorinFonts::registerFonts();
    const FaceRequest face = faceRequest(family, weight, italic);
    ui::Font result{std::string(face.family), size, face.weight, face.italic, {}};
    if (family == WebFontFamily::sans) result.features = {"cv11", "ss01", "ss03"};
    return result;
}

double WebFont::naturalLineHeight(const ui::FontMetrics& metrics) {
    return metrics.ascent + metrics.descent + metrics.lineGap;
}

ui::Font font(const WebTextStyle& style) {
    return WebFont::font(style.family, style.size, style.weight, false);
}

WebTextStyle textStyle(const WebComputedStyle& style) {
    return {style.family, style.fontSize, webLeading(style.fontSize, style.lineHeight), style.fontWeight,
            style.letterSpacing};
}

ui::View webText(const ui::View& view, const WebTextStyle& style) {
    return ui::View(std::make_shared<WebTextNode>(view.node(), style));
}

// The flip is relative to the incoming scheme, so inverting a subtree twice restores the original.
ui::View uiInvert(const ui::View& view) {
    return view.environment([](ui::Environment& values) {
        values.colorScheme =
            values.colorScheme == ui::ColorScheme::dark ? ui::ColorScheme::light : ui::ColorScheme::dark;
    });
}

} // namespace quorin
