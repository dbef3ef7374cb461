/*
 * Turns a symbol name into a drawing in two steps: drawing() decides the kind, size and stroke,
 * and body() builds the view from that decision. An unknown name still yields an empty square of
 * the requested size, so layout around it holds.
 */
#include "design/MacSymbol.hpp"

#include "design/AiMarkGlyph.hpp"
#include "design/SymbolGlyphs.hpp"
#include "design/WebIconView.hpp"

#include <cmath>

namespace quorin {

namespace {

bool isAssistantName(std::string_view name) {
    return name == "sparkles" || name == "wand.and.sparkles";
}

// Relies on SymbolWeight being declared from lightest to heaviest.
bool isHeavy(SymbolWeight weight) {
    return weight >= SymbolWeight::semibold;
}

} // namespace

MacSymbol::Drawing MacSymbol::drawing() const {
    if (isAssistantName(name)) return {Drawing::Kind::assistantMark, std::nullopt, size + 2, 0};
    std::optional<WebIcon> icon = quorin::macSymbolIcon(name);
    // At size 16 the icon's side is 16 * 1.15 = 18.4, rounded to 18.
    if (!icon) icon = symbolFallbackIcon(name);
    // std::round takes halves away from zero.
    if (icon) return {Drawing::Kind::icon, icon, std::round(size * 1.15), isHeavy(weight) ? 2.4 : 2.0};
    return {Drawing::Kind::nothing, std::nullopt, size, 0};
}

ui::View MacSymbol::body() const {
    const Drawing drawn = drawing();
    switch (drawn.kind) {
    case Drawing::Kind::assistantMark:
        return AiMarkGlyph(drawn.size, false);
    case Drawing::Kind::icon:
        return WebIconView(*drawn.icon, drawn.size, drawn.strokeWidth, false);
    case Drawing::Kind::nothing:
        break;
    }
    return ui::EmptyView().frame(drawn.size, drawn.size);
}

} // namespace quorin
