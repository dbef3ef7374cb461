/*
 * Draws a checkbox and its clickable row from a two-row table of paints. nativeCheckboxRow reads
 * the binding, builds a button whose style places nativeCheckboxBox before the label, and flips
 * the binding on a click. The box stacks its layers from fill and edge through press shade to
 * tick, with each colour pair resolved against the current colour scheme.
 */
#include "design/NativeCheckbox.hpp"

#include "design/NativeLook.hpp"
#include "design/UiColors.hpp"
#include "design/WebIconView.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"

namespace quorin {

namespace NativeCheckbox {

namespace {

// Linux has no system palette to ask: these follow the GTK default theme.
const Paint table[] = {
    // Off: a white box with a soft edge, a translucent one in the dark.
    {false,
     {{255, 255, 255, 1}, {255, 255, 255, 0.1}},
     {{0, 0, 0, 0.25}, {255, 255, 255, 0.3}},
     {{0, 0, 0, 0.1}, {255, 255, 255, 0.12}}},
    // On: the accent, without an edge, darkened while held.
    {true, {}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 0, 0.15}, {0, 0, 0, 0.2}}},
};

} // namespace

// The index depends on the table's order: the unticked row first, the ticked row second.
const Paint& paint(bool on) {
    return table[on ? 1 : 0];
}

} // namespace NativeCheckbox

ui::View nativeCheckboxBox(bool on, bool pressed, const NativeChrome& chrome) {
    return ui::EnvironmentReader([on, pressed, chrome](const ui::Environment& values) {
        const NativeCheckbox::Paint& paint = NativeCheckbox::paint(on);
        const ColorScheme scheme = values.colorScheme;
        const ui::Shape box = ui::RoundedRectangle(NativeCheckbox::radius);
        // The ticked row leaves its own fill at the default, because accentFill makes the chrome's
        // accent take its place.
        ui::View drawing =
            box.fill(ui::ShapeStyle(toUi(paint.accentFill ? chrome.accent : paint.fill.resolve(scheme))))
                .overlay(box.strokeBorder(ui::ShapeStyle(toUi(paint.edge.resolve(scheme))),
                                          ui::StrokeStyle{NativeCheckbox::edgeWidth}));
        // The shade goes on before the tick, so pressing darkens the box but not the mark.
        if (pressed)
            drawing = drawing.overlay(box.fill(ui::ShapeStyle(toUi(paint.pressShade.resolve(scheme)))));
        if (on) {
            // The ink is set in the environment of the mark alone, so nothing else in the box
            // inherits it.
            const ui::Color mark = toUi(chrome.onAccent);
            drawing = drawing.overlay(
                ui::View(
                    WebIconView(WebIcon::check, NativeCheckbox::markSize, NativeCheckbox::markStroke, false))
                    .environment([mark](ui::Environment& inner) { inner.foreground = mark; }));
        }
        return drawing.frame(NativeCheckbox::side, NativeCheckbox::side);
    });
}

ui::View nativeCheckboxRow(std::string identity, ui::Binding<bool> on, ui::View label,
                           const NativeChrome& chrome) {
    return ui::EnvironmentReader(
        [identity = std::move(identity), on, label, chrome](const ui::Environment& values) {
            const ui::Color ink = toUi(NativeLook::primary.resolve(values.colorScheme));
            const ui::View text =
                label.environment([ink](ui::Environment& inner) { inner.foreground = ink; })
                    .frame(ui::FrameLimits().maxWidth(ui::infinity).aligned(ui::Alignment::leading()));
            const bool ticked = on.get();
            // The guide is measured from the box's top: a box 14 high puts it at 12, which leaves
            // 2 points below the label's baseline.
            const ui::ButtonStyle look = [ticked, chrome](const ui::ButtonConfiguration& configuration) {
                // The box sits on the label's first line, its bottom 2 points under the baseline.
                const ui::View box =
                    nativeCheckboxBox(ticked, configuration.isPressed, chrome)
                        .alignmentGuide(ui::VerticalAlignment::firstTextBaseline,
                                        [](const ui::ViewDimensions& box) { return box.height() - 2; });
                // The rectangular content shape makes the gap between box and label clickable too.
                return ui::HStack({box, configuration.label}, ui::VerticalAlignment::firstTextBaseline,
                                  NativeCheckbox::spacing)
                    .contentShape(ui::Rectangle());
            };
            // The click reads the binding again instead of using the captured tick, so it flips
            // the value as it is at that moment. The opacity covers box and label together.
            return ui::Button(
                       identity, text, [on] { on.set(!on.get()); }, look)
                .opacity(values.isEnabled ? 1 : NativeCheckbox::disabledOpacity);
        });
}

} // namespace quorin
