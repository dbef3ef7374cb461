/*
 * Builds the sidebar's pieces as views from plain value structs. SidebarRow::body lays out icon,
 * title and trailing view, asks SidebarRow::fill which background applies, and wraps the result
 * for hover and accessibility. SidebarHeading::body becomes a button drawn by headingFace when it
 * has an action, and plain text otherwise. Hover flags live in the state scopes of ui::Stateful,
 * not in the structs, which are copied into the closures that draw them. Colours that depend on
 * the scheme are resolved from the environment while drawing.
 */
#include "design/MacSidebar.hpp"

#include "design/FilledSidebarIcons.hpp"
#include "design/MacBar.hpp"
#include "design/MacLook.hpp"
#include "design/MacSymbol.hpp"
#include "design/TooltipHost.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

#include <limits>

namespace quorin {

namespace {

constexpr double unlimited = std::numeric_limits<double>::infinity();

// One shape serves the row's fill, its hover area, the heading's hit area and the heading's fill,
// so what lights up matches what responds.
ui::Shape rowShape() {
    return ui::RoundedRectangle(MacLook::rowRadius, ui::RoundedCornerStyle::continuous);
}

// The closure captures the font by value, since it may run after this function has returned.
ui::View withFont(const ui::View& view, ui::Font font) {
    return view.environment([font](ui::Environment& values) { values.font = font; });
}

// Needs row.icon or row.symbol to be set: with neither, the dereference of the symbol below is
// undefined. SidebarRow::body checks this before calling.
ui::View iconSlot(const SidebarRow& row) {
    const ColorPair& ink = row.selected ? MacLook::Colors::label : MacLook::Colors::secondary;
    // The caller's icon wins when both are set, and it is inked by selection but has no filled
    // variant.
    if (row.icon)
        return macInk(withFont(*row.icon, MacLook::Text::weighted(MacLook::rowSymbolSize, 400))
                          .frame(MacLook::rowIconSlot, MacLook::rowIconSlot),
                      ink);
    const std::string& symbol = *row.symbol;
    const auto filledParts = filledSidebarGlyph(symbol);
    // The filled drawing needs both a selected row and a non-empty set of parts. A selected row
    // whose symbol has no filled glyph falls back to the regular one, so selection then shows in
    // ink, title weight and background only.
    const ui::View glyph =
        row.selected && !filledParts.empty()
            ? ui::View(FilledSidebarIconView({filledParts.begin(), filledParts.end()}, 17, 2))
            : ui::View(MacSymbol(symbol, MacLook::rowSymbolSize, SymbolWeight::regular));
    // Only the width is fixed, so titles line up whatever the glyph's width, while the height
    // stays the glyph's own.
    return macInk(glyph.frame(MacLook::rowIconSlot, std::nullopt), ink);
}

} // namespace

// Selection is tested before hover, so a selected row in an inactive window stays at 0.7 even
// under the pointer instead of dropping to 0.5. Hover alone gives the same fill whether or not the
// window is active.
std::optional<SidebarRow::Fill> SidebarRow::fill(bool selected, bool windowActive, bool hovered) {
    if (selected) return windowActive ? Fill{true, 0} : Fill{false, 0.7};
    if (hovered) return Fill{false, 0.5};
    return std::nullopt;
}

double SidebarRow::leadingPadding(int level) {
    // Level 0 gives just rowPadding; level 2 gives two indents plus rowPadding.
    return level * MacLook::rowIndent + MacLook::rowPadding;
}

ui::View SidebarRow::body() const {
    // Without an identity the key is built from the title, so siblings with equal titles need
    // identities of their own to keep their hover flags apart. A given identity is used as it is,
    // with no prefix.
    return ui::Stateful(identity.empty() ? "row:" + title : identity, [row = *this](
                                                                          const ui::StateScope& scope) {
        const ui::State<bool> hovered = scope.state("hovered", false);
        std::vector<ui::View> parts;
        if (row.icon || row.symbol) parts.push_back(iconSlot(row));
        parts.push_back(macText(row.title,
                                MacLook::Text::weighted(MacLook::Text::Size::body, row.selected ? 600 : 400),
                                MacLook::Colors::label)
                            .lineLimit(1)
                            .truncationMode(ui::TruncationMode::tail));
        // Added even without a trailing view; when there is one, the spacer keeps it apart from
        // the title.
        parts.push_back(ui::Spacer(4));
        if (row.trailing)
            parts.push_back(
                macInk(withFont(*row.trailing, MacLook::Text::small()), MacLook::Colors::secondary));
        const ui::Environment& environment = scope.environment();
        ui::View face = ui::HStack(std::move(parts), ui::VerticalAlignment::center, MacLook::rowIconGap)
                            .padding(ui::EdgeInsets{0, leadingPadding(row.level), 0, MacLook::rowPadding})
                            .frame(std::nullopt, MacLook::rowHeight);
        if (const auto fill = SidebarRow::fill(row.selected, environment.controlActive, hovered.get())) {
            // hoverOpacity counts only for the hover colour; the selection colour is used at its
            // own opacity.
            const ui::Color color = fill->selection
                                        ? MacLook::color(MacLook::Colors::selection, environment.colorScheme)
                                        : MacLook::color(MacLook::Colors::hover, environment.colorScheme)
                                              .opacity(fill->hoverOpacity);
            face = face.background(rowShape().fill(ui::ShapeStyle(color)));
        }
        // The handle to the hover flag is copied into the callback, which outlives this
        // evaluation.
        face = face.contentShape(rowShape()).onHover([hovered](bool inside) { hovered.set(inside); });
        ui::Accessibility element;
        element.label = row.title;
        element.traits.button = true;
        element.traits.selected = row.selected;
        // This padding lies outside the fill, the hover shape and the accessibility element, so it
        // separates neighbouring rows without belonging to either.
        return ui::accessibilityElement(face, std::move(element)).padding(ui::EdgeInsets{1, 0, 1, 0});
    });
}

namespace {

// The heading button's face: the hover colour at 0.8 pressed, 0.5 hovered.
ui::View headingFace(const ui::ButtonConfiguration& configuration) {
    return ui::Stateful("heading", [configuration](const ui::StateScope& scope) {
        const ui::State<bool> hovered = scope.state("hovered", false);
        ui::View face = configuration.label;
        // Pressed is tested first, so a button both pressed and hovered shows 0.8. Zero means no
        // background is added.
        const double opacity = configuration.isPressed ? 0.8 : hovered.get() ? 0.5 : 0;
        if (opacity > 0) {
            const ui::Color color =
                MacLook::color(MacLook::Colors::hover, scope.environment().colorScheme).opacity(opacity);
            face = face.background(rowShape().fill(ui::ShapeStyle(color)));
        }
        return face.onHover([hovered](bool inside) { hovered.set(inside); });
    });
}

} // namespace

ui::View SidebarHeading::body() const {
    const ui::View text = macText(title, MacLook::Text::smallStrong(),
                                  selected ? MacLook::Colors::label : MacLook::Colors::secondary)
                              .padding(ui::EdgeInsets{0, 10, 0, 10})
                              .frame(ui::FrameLimits()
                                         .maxWidth(unlimited)
                                         .minHeight(MacLook::headingHeight)
                                         .aligned(ui::Alignment::leading()));
    ui::View base = text;
    // An empty std::function tests false, which leaves the heading as plain text without tooltip
    // or button identifier.
    if (action)
        base =
            quorinTooltip(ui::Button("heading:" + title, text.contentShape(rowShape()), action, headingFace)
                              .identifier("heading:" + title),
                          "Open " + title);
    // The trailing view is a layer over the button, not part of its label, so it comes last and
    // headingFace never receives it.
    std::vector<ui::View> layers{base};
    if (trailing)
        layers.push_back(macInk(*trailing, MacLook::Colors::secondary).padding(ui::EdgeInsets{0, 0, 0, 4}));
    ui::Accessibility element;
    element.label = title;
    element.traits.header = true;
    element.traits.button = static_cast<bool>(action);
    return ui::accessibilityElement(ui::ZStack(std::move(layers), ui::Alignment::trailing()),
                                    std::move(element))
        .padding(ui::EdgeInsets{15, 0, 0, 0});
}

ui::View SidePanel(ui::View content) {
    // Short content stays at the top of the stretched frame. The background reads the environment
    // itself, so its colour follows the scheme in force where the panel is shown.
    return content.frame(ui::FrameLimits().maxHeight(unlimited).aligned(ui::Alignment::top()))
        .background(ui::EnvironmentReader([](const ui::Environment& values) {
            return ui::RoundedRectangle(MacLook::panelRadius, ui::RoundedCornerStyle::continuous)
                .fill(ui::ShapeStyle(MacLook::color(MacLook::Colors::panel, values.colorScheme)));
        }));
}

} // namespace quorin
