#include "design/QuorinFont.hpp"

#include "design/NativeChrome.hpp"
#include "design/WebTextView.hpp"
#include "platform/FontRegistry.hpp"
#include "ui/FontSource.hpp"
#include "ui/ModifierNode.hpp"

#include <pango/pangofc-fontmap.h>

#include <array>

namespace quorin {

namespace {

class QuorinFontNode final : public ui::ModifierNode {
  public:
    QuorinFontNode(ui::ViewNodePtr child, TextStyle style, double scale)
        : ModifierNode(std::move(child)), style(style), scale(scale) {}

    ui::Environment childEnvironment(const ui::Environment& environment) const override {
        ui::Environment inner = environment;
        // The font's own lines: a line height belongs to the face it was measured for.
        inner.lineHeight.reset();
        const NativeChrome* chrome = nativeChrome(environment);
        if (chrome && chrome->forText() && style != TextStyle::mono) {
            const WebTextStyle native = chrome->text(style);
            inner.font = WebFont::font(native.family, native.size, native.weight, false);
            return inner;
        }
        inner.font = font(style);
        inner.tracking = trackingPoints(style, scale);
        inner.upperCase = spec(style).upperCase;
        return inner;
    }

  private:
    TextStyle style;
    double scale;
};

} // namespace

bool QuorinFonts::registerFonts() {
    static const bool registered = [] {
        const std::array<std::filesystem::path, 2> candidates{installedFontFolder(),
                                                              QUORIN_DEVELOPMENT_FONTS};
        return registerAppFonts(candidates);
    }();
    return registered;
}

ui::Font QuorinFonts::font(FontFamily family, double size, FontWeight weight, bool italic) {
    registerFonts();
    const FaceRequest face = faceRequest(family, weight, italic);
    return {std::string(face.family), size, face.weight, face.italic, {}};
}

ui::Font font(TextStyle style) {
    const TextStyleSpec& entry = spec(style);
    return QuorinFonts::font(entry.family, entry.size, entry.weight, false);
}

ui::View quorinFont(const ui::View& view, TextStyle style, double scale) {
    return ui::View(std::make_shared<QuorinFontNode>(view.node(), style, scale));
}

} // namespace quorin
