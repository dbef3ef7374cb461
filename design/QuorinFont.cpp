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
    QuorinFontNode(ui::ViewNodePtr child, TextStyle style) : ModifierNode(std::move(child)), style(style) {}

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
        // The desktop's one text-size factor stands in for each style's own scaling.
        inner.font = font(style);
        inner.font.size *= environment.textScale;
        inner.tracking = trackingPoints(style, environment.textScale);
        inner.upperCase = spec(style).upperCase;
        return inner;
    }

  private:
    TextStyle style;
};

std::array<std::filesystem::path, 2> fontFolders() {
    return {installedFontFolder(), QUORIN_DEVELOPMENT_FONTS};
}

} // namespace

void QuorinFonts::prepareFonts() {
    const auto folders = fontFolders();
    prepareAppFonts({folders.begin(), folders.end()});
}

bool QuorinFonts::registerFonts() {
    static const bool registered = [] {
        const auto candidates = fontFolders();
        if (!registerAppFonts(candidates)) return false;
        // Text set before the registration left the process's font map with the old list. Tied to
        // the configuration that now holds the bundled faces, the map also keeps them should
        // fontconfig reload its default configuration later.
        ui::FontSource::shared()->withContext([](PangoContext* context) {
            PangoFontMap* map = pango_context_get_font_map(context);
            if (PANGO_IS_FC_FONT_MAP(map))
                pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), FcConfigGetCurrent());
        });
        return true;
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

ui::View quorinFont(const ui::View& view, TextStyle style) {
    return ui::View(std::make_shared<QuorinFontNode>(view.node(), style));
}

} // namespace quorin
