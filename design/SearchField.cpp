/*
 * Draws a one-line search entry and tracks its focus in named state. Typing and clearing both go
 * through the caller's binding, whose text decides whether the clear button is in the row. Gaining
 * or losing focus sets the state, which drives an animated number from 0 to 1, and that number
 * scales the opacity of the ring.
 */
#include "design/SearchField.hpp"

#include "design/Motion.hpp"
#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Shape.hpp"
#include "ui/TextEntry.hpp"

#include <cmath>
#include <limits>

namespace quorin {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

ui::View inked(const ui::View& view, ui::Color color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

// Not focusable: pressing it leaves the focus where it was.
ui::View clearButton(const SearchField& field, ui::Color ink) {
    // The tap closure owns a copy of the binding, so it does not refer back to the field.
    const ui::Binding<std::string> text = field.text;
    // The size is fixed at text scale 1, so this symbol stays at 14 points while the leading one
    // grows.
    const ui::View face = inked(QuorinGlyph::image("xmark.circle.fill", SearchField::glyph(1)), ink)
                              .contentShape(ui::Rectangle())
                              .onTapGesture([text] { text.set(""); });
    ui::Accessibility element;
    element.label = "Clear search";
    element.traits.button = true;
    return ui::accessibilityElement(webLinkHover(face, "clear-hover", true), std::move(element))
        .identifier(field.identity.empty() ? "Clear search" : field.identity + ":clear");
}

} // namespace

// A scale of 1.5 gives 21 points. Zero, negative, infinite and NaN scales count as 1, so the
// symbol keeps a usable size.
double SearchField::glyph(double textScale) {
    return glyphSize * (std::isfinite(textScale) && textScale > 0 ? textScale : 1);
}

ui::View SearchField::body() const {
    // Siblings sharing a prompt need an identity each, or their state names would be equal.
    const std::string name = identity.empty() ? "search:" + prompt : identity;
    return ui::Stateful(name, [field = *this](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        const auto color = [&](const ColorPair& pair) { return toUi(pair.resolve(environment.colorScheme)); };
        const ui::State<bool> focused = scope.state("focused", false);
        // Reduced motion uses a zero-length animation, so the ring still changes but without a
        // fade.
        const std::optional<ui::Animation> fade =
            environment.reduceMotion ? ui::Animation::linear(0) : Animation::quorin(focusSeconds);
        const double ring = scope.animated("ring", focused.get() ? 1 : 0, fade);

        std::vector<ui::View> row;
        row.push_back(
            ui::accessibilityHidden(inked(QuorinGlyph::image(field.systemImage, glyph(environment.textScale)),
                                          color(Quorin::color.inkFaint))));
        // The entry itself is given the field's minimum height and the free width, so presses
        // beside the text also land on it.
        row.push_back(
            quorinFont(inked(ui::TextEntryLeaf(field.text, field.prompt, field.onSubmit).lineLimit(1),
                             color(Quorin::color.ink)),
                       TextStyle::body)
                .frame(ui::FrameLimits().maxWidth(infinity).minHeight(minHeight))
                .contentShape(ui::Rectangle())
                .focusable([focused](bool gained) { focused.set(gained); })
                .identifier(field.identity.empty() ? "search-entry" : field.identity + ":entry"));
        if (!field.text.get().empty()) row.push_back(clearButton(field, color(Quorin::color.inkFaint)));

        const ui::Shape shape = ui::RoundedRectangle(radius, ui::RoundedCornerStyle::continuous);
        RGBA ringColor = Quorin::color.focus.resolve(environment.colorScheme);
        // Multiplies the colour's own alpha: an opaque colour reaches 0.5 at full focus and 0.25
        // halfway. At rest the ring is still in the overlay, fully transparent.
        ringColor.a *= ringOpacity * ring;
        ui::StrokeStyle stroke;
        stroke.lineWidth = ringWidth;
        return ui::HStack(std::move(row), ui::VerticalAlignment::center, spacing)
            .padding({0, horizontalPadding, 0, horizontalPadding})
            .frame(ui::FrameLimits().minHeight(minHeight))
            .background(shape.fill(color(Quorin::color.surfaceSunken)))
            .overlay(shape.strokeBorder(toUi(ringColor), stroke).allowsHitTesting(false));
    });
}

} // namespace quorin
