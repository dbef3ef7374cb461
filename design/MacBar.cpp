#include "design/MacBar.hpp"

#include "design/MacSymbol.hpp"
#include "design/TooltipHost.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/FocusBinding.hpp"
#include "ui/Interaction.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"

#include <limits>

namespace quorin {

namespace {

constexpr double unlimited = std::numeric_limits<double>::infinity();

ui::View hoverTracked(const std::string& identity, std::function<ui::View(bool hovered)> face) {
    return ui::Stateful(identity, [face = std::move(face)](const ui::StateScope& scope) {
        const ui::State<bool> hovered = scope.state("hovered", false);
        return face(hovered.get()).onHover([hovered](bool inside) { hovered.set(inside); });
    });
}

ui::View filled(const ui::Shape& shape, const ColorPair& color, double opacity) {
    return ui::EnvironmentReader([shape, color, opacity](const ui::Environment& values) {
        return shape.fill(ui::ShapeStyle(MacLook::color(color, values.colorScheme).opacity(opacity)));
    });
}

} // namespace

ui::View macText(std::string text, ui::Font font, const ColorPair& color) {
    return macInk(ui::Text(std::move(text)), color).environment([font](ui::Environment& values) {
        values.font = font;
    });
}

ui::View macInk(const ui::View& view, const ColorPair& color, double opacity) {
    return ui::EnvironmentReader([view, color, opacity](const ui::Environment& values) {
        const ui::Color ink = MacLook::color(color, values.colorScheme).opacity(opacity);
        return view.environment([ink](ui::Environment& inner) { inner.foreground = ink; });
    });
}

std::optional<double> QuietHoverStyle::tintOpacity(bool hovered, bool pressed, bool enabled) const {
    if (!active || !enabled || !(hovered || pressed)) return std::nullopt;
    return pressed ? 0.9 : 0.5;
}

ui::View QuietHoverStyle::operator()(const ui::ButtonConfiguration& configuration) const {
    return hoverTracked("quiet", [style = *this, configuration](bool hovered) {
        const auto tint = style.tintOpacity(hovered, configuration.isPressed, configuration.isEnabled);
        if (!tint) return configuration.label;
        return configuration.label.background(filled(style.shape, MacLook::Colors::hover, *tint));
    });
}

std::optional<double> BarButtonStyle::fillOpacity(bool hovered, bool pressed, bool enabled) {
    if (!enabled) return std::nullopt;
    if (pressed) return 1.6;
    if (hovered) return 1.0;
    return std::nullopt;
}

ui::View BarButtonStyle::operator()(const ui::ButtonConfiguration& configuration) const {
    return hoverTracked("bar", [configuration](bool hovered) {
        ui::View face = macInk(configuration.label, MacLook::Colors::label)
                            .environment([](ui::Environment& values) {
                                values.font = MacLook::Text::weighted(MacLook::Text::Size::body, 500);
                            })
                            .padding(ui::EdgeInsets{0, 8, 0, 8})
                            .frame(ui::FrameLimits().minWidth(32).minHeight(30))
                            .opacity(configuration.isEnabled ? 1 : 0.35);
        const auto fill = fillOpacity(hovered, configuration.isPressed, configuration.isEnabled);
        if (fill)
            face = face.background(
                filled(ui::Capsule(ui::RoundedCornerStyle::continuous), MacLook::Colors::hover, *fill));
        return face.contentShape(ui::Capsule(ui::RoundedCornerStyle::continuous));
    });
}

ui::View NativeGlassContainer(double, ui::View content) {
    return content;
}

ui::View TopBar(std::vector<ui::View> content) {
    return NativeGlassContainer(
               8, ui::HStack(std::move(content), ui::VerticalAlignment::center, MacLook::barSpacing))
        .padding(ui::EdgeInsets{MacLook::barPaddingTop, MacLook::barPaddingSides, MacLook::barPaddingBottom,
                                MacLook::barPaddingSides})
        .frame(ui::FrameLimits().maxWidth(unlimited));
}

ui::View BarGroup(std::vector<ui::View> content) {
    return macGlass(ui::HStack(std::move(content), ui::VerticalAlignment::center, 0)
                        .padding(ui::EdgeInsets{0, MacLook::capsuleInset, 0, MacLook::capsuleInset})
                        .frame(std::nullopt, MacLook::barControlHeight),
                    true, ui::Capsule(ui::RoundedCornerStyle::continuous));
}

ui::View BarIconButton(std::string label, std::string symbol, std::function<void()> action) {
    const ui::View button = ui::Button("bar-icon:" + label, MacSymbol(symbol, 14, SymbolWeight::regular),
                                       std::move(action), BarButtonStyle{});
    ui::Accessibility element;
    element.label = label;
    element.traits.button = true;
    return quorinTooltip(ui::accessibilityElement(button, std::move(element)).identifier(label), label);
}

ui::View BarSearchField::body() const {
    const ui::Binding<std::string> bound = text;
    const std::function<void()> submit = onSubmit ? onSubmit : [] {};
    std::vector<ui::View> parts{
        macInk(MacSymbol("magnifyingglass", 13, SymbolWeight::regular), MacLook::Colors::secondary),
        // The entry runs submit itself: in a live window the text widget takes Return first.
        macInk(focus ? ui::focused(ui::TextEntryLeaf(bound, prompt, submit), *focus)
                     : ui::TextEntry(bound, prompt, submit),
               MacLook::Colors::label)
            .environment([](ui::Environment& values) { values.font = MacLook::Text::body(); })
            .identifier(identity + ":entry")};
    if (!bound.get().empty()) {
        ui::View clear = ui::Button(
            identity + ":clear",
            macInk(MacSymbol("xmark.circle.fill", 13, SymbolWeight::regular), MacLook::Colors::tertiary)
                .padding(2),
            [bound] { bound.set(""); }, QuietHoverStyle{ui::Circle(), true});
        ui::Accessibility element;
        element.label = "Clear search";
        element.traits.button = true;
        parts.push_back(quorinTooltip(
            ui::accessibilityElement(clear, std::move(element)).identifier("Clear search"), "Clear search"));
    }
    return ui::HStack(std::move(parts), ui::VerticalAlignment::center, 8)
        .padding(ui::EdgeInsets{0, 12, 0, 12})
        .frame(std::nullopt, MacLook::barControlHeight);
}

ui::View BarSearchField::field() const {
    return macGlass(body().frame(ui::FrameLimits().minWidth(170).idealWidth(240).maxWidth(300)), false,
                    ui::Capsule(ui::RoundedCornerStyle::continuous));
}

} // namespace quorin
