/*
 * Turns a button's label into a finished pill in one chain of wrappers. Small helpers map the kind
 * to its label colour, background and shadow, and the size to font, padding and height; the
 * style's call operator then applies them from the inside out. The order matters: width is settled
 * before the background is drawn, and the shadow is added before the opacity, so that a disabled
 * button dims as a whole. Pressed and enabled states come from the configuration, and colours from
 * the environment's scheme.
 */
#include "design/Buttons.hpp"

#include "design/Palette.hpp"
#include "design/PressDip.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinShadow.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/ProposedSize.hpp"
#include "ui/Shape.hpp"

#include <optional>

namespace quorin {
namespace {

constexpr RGBA white{255, 255, 255, 1};
constexpr RGBA black{0, 0, 0, 1};

ui::Shape pill() {
    return ui::RoundedRectangle(QuorinButtonStyle::radius, ui::RoundedCornerStyle::continuous);
}

ui::View filled(const ui::ShapeStyle& style) {
    return pill().fill(style);
}

// The stops run from the height `from` down to the bottom edge, as fractions of the shape. With
// `from` at 0.5 the upper half keeps the first stop's colour and the change happens in the lower
// half.
ui::ShapeStyle vertical(std::vector<ui::GradientStop> stops, double from) {
    return ui::LinearGradient{{std::move(stops)}, {0.5, from}, {0.5, 1}};
}

// Kinds that share the plain ink break out to the final return. There is no default case, so a
// compiler that warns about unhandled enumerators can point out a new kind here.
const ColorPair& labelColor(QuorinButtonKind kind) {
    switch (kind) {
    case QuorinButtonKind::primary:
        return Quorin::color.accentInk;
    case QuorinButtonKind::destructive:
        return Quorin::color.destructive;
    case QuorinButtonKind::secondary:
    case QuorinButtonKind::ghost:
        break;
    }
    return Quorin::color.ink;
}

ui::View background(QuorinButtonKind kind, bool pressed, ui::ColorScheme scheme) {
    const auto color = [scheme](const ColorPair& pair) { return toUi(pair.resolve(scheme)); };
    switch (kind) {
    case QuorinButtonKind::primary: {
        const RGBA accent = Quorin::color.accent.resolve(scheme);
        // Four percent of white (black while pressed) in the accent; mix weighs its own colour.
        const ui::Color top = toUi(pressed ? accent.mix(black, 0.96) : accent.mix(white, 0.96));
        // While pressed both stops are equal, which makes the gradient a flat colour.
        const ui::Color bottom = pressed ? top : toUi(accent);
        return filled(vertical({{top, 0}, {bottom, 1}}, 0));
    }
    case QuorinButtonKind::secondary: {
        const ui::View raised = filled(color(Quorin::color.surfaceRaised));
        // The raised fill stays beneath, so a translucent sunken colour would blend with it rather
        // than with what lies behind the button.
        if (pressed) return ui::ZStack({raised, filled(color(Quorin::color.surfaceSunken))});
        // Half the token's own alpha, so an opaque colour ends at 0.5 on the bottom edge; the fade
        // from clear begins at mid-height.
        RGBA shade = Quorin::color.surfaceSunken.resolve(scheme);
        shade.a /= 2;
        const ui::View lower = filled(vertical({{ui::Color{0, 0, 0, 0}, 0}, {toUi(shade), 1}}, 0.5));
        return ui::ZStack({raised, lower});
    }
    case QuorinButtonKind::ghost:
        return pressed ? filled(color(Quorin::color.accentSoft)) : ui::EmptyView();
    case QuorinButtonKind::destructive:
        return filled(color(pressed ? Quorin::color.destructiveSoft : Quorin::color.surfaceRaised));
    }
    return ui::EmptyView();
}

// An empty result means that no shadow wrapper is applied at all.
std::optional<QuorinShadow> depth(QuorinButtonKind kind) {
    switch (kind) {
    case QuorinButtonKind::primary:
        return QuorinShadow::primary;
    case QuorinButtonKind::secondary:
    case QuorinButtonKind::destructive:
        return QuorinShadow::control;
    case QuorinButtonKind::ghost:
        break;
    }
    return std::nullopt;
}

} // namespace

QuorinButtonMetrics QuorinButtonStyle::metrics(QuorinButtonSize size) {
    switch (size) {
    case QuorinButtonSize::small:
        return {TextStyle::caption, 10, 28};
    case QuorinButtonSize::large:
        return {TextStyle::button, 18, 40};
    case QuorinButtonSize::medium:
        break;
    }
    return {TextStyle::button, 14, 34};
}

ui::View QuorinButtonStyle::operator()(const ui::ButtonConfiguration& configuration) const {
    return ui::EnvironmentReader([style = *this, configuration](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const QuorinButtonMetrics size = metrics(style.size);
        const bool pressed = configuration.isPressed;
        const ui::Color ink = toUi(labelColor(style.kind).resolve(scheme));
        ui::View face = quorinFont(configuration.label, size.textStyle)
                            .lineLimit(1)
                            .environment([ink](ui::Environment& values) { values.foreground = ink; })
                            .padding({0, size.horizontalPadding, 0, size.horizontalPadding})
                            .frame(ui::FrameLimits().minHeight(size.minHeight));
        // Has to come before the background, or the pill would hug the label while the button took
        // the full width.
        if (style.fullWidth) face = face.frame(ui::FrameLimits().maxWidth(ui::infinity));
        face = face.background(background(style.kind, pressed, scheme).clipShape(pill()));
        // Both hover wrappers are applied to every kind with opposite flags: primary gets the
        // brightening, the other kinds get the tint.
        const bool primary = style.kind == QuorinButtonKind::primary;
        face = webBrightHover(face, "bright", primary);
        face = webHover(face, "tint", radius, "glass-hover", !primary);
        if (const auto level = depth(style.kind)) face = quorinShadow(face, *level, pill());
        // The content shape is the full rectangle, so the corners outside the rounded pill take
        // clicks too.
        face = face.contentShape(ui::Rectangle()).opacity(configuration.isEnabled ? 1 : disabledOpacity);
        // Ghost is left out of the dip; its press shows through the soft background instead.
        return pressDip(face, pressed && style.kind != QuorinButtonKind::ghost, pressScale);
    });
}

} // namespace quorin
