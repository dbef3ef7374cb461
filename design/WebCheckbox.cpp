/*
 * Draws a tick box and a row that flips a caller's boolean binding. The row keeps a hover flag in
 * state named by its identity, passes it to the box while the row is enabled, and wraps box and
 * label in one button whose click writes the binding. Where the environment has a native chrome,
 * the row hands the binding and the label to the platform's checkbox instead. Both looks go
 * through the same toggle element for accessibility.
 */
#include "design/WebCheckbox.hpp"

#include "design/ColorVariable.hpp"
#include "design/NativeCheckbox.hpp"
#include "design/NativeChrome.hpp"
#include "design/WebIconView.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Animation.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"

namespace quorin {

namespace {

constexpr ui::Color grey{128, 128, 128, 1};
constexpr ui::Color white{255, 255, 255, 1};
constexpr double boxSide = 18;

// Read as one toggle named by its label, whichever look draws it.
ui::View readAsToggle(const ui::View& row, bool on) {
    ui::Accessibility element;
    element.value = on ? "Checked" : "Unchecked";
    element.traits.toggle = true;
    element.traits.selected = on;
    return ui::accessibilityElement(row, std::move(element));
}

} // namespace

ui::View WebCheckboxBox(bool on, bool over) {
    const ui::View drawn = ui::EnvironmentReader([on, over](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::Color heading = colorVariable("color-heading", scheme, grey);
        // Hover shows in the border alone, and a ticked box draws its border with a default
        // colour, so `over` changes nothing while the box is on.
        const ui::Color edge = over ? heading : colorVariable("color-ink-muted", scheme, grey);
        const ui::Shape box = ui::RoundedRectangle(4);
        ui::View drawing =
            box.fill(ui::ShapeStyle(on ? heading : colorVariable("color-surface", scheme, grey)))
                .overlay(box.strokeBorder(ui::ShapeStyle(on ? ui::Color{} : edge), ui::StrokeStyle{1.5}));
        if (on) {
            // The tick takes the surface colour to stand out from the heading colour behind it.
            // Its fallback is white, since the box falls back to grey and a grey tick would vanish
            // in it.
            const ui::Color mark = colorVariable("color-surface", scheme, white);
            drawing = drawing.overlay(
                ui::View(WebIconView(WebIcon::check, 13, 3, false))
                    .environment([mark](ui::Environment& inner) { inner.foreground = mark; }));
        }
        return drawing.frame(boxSide, boxSide);
    });
    // Only a change of `on` animates.
    return ui::animation(drawn, ui::Animation::easeOut(0.12), on);
}

ui::View WebCheckboxRow(std::string identity, ui::Binding<bool> on, ui::View label) {
    return ui::Stateful(std::move(identity), [on, label](const ui::StateScope& scope) {
        // The native look steps aside for the platform's checkbox: no web colours, hover or dip.
        if (const NativeChrome* chrome = nativeChrome(scope.environment()))
            return readAsToggle(nativeCheckboxRow(scope.identity() + ".native", on, label, *chrome),
                                on.get());
        const ui::State<bool> over = scope.state("over", false);
        const ui::Environment& environment = scope.environment();
        const bool enabled = environment.isEnabled;
        const ui::Color ink = colorVariable("color-ink", environment.colorScheme, grey);
        // The hover flag goes on tracking the pointer while the row is disabled, but is masked
        // here. The box has no text, so it is given a baseline 4 points above its bottom: 18 - 4 =
        // 14 points from its top, level with the label's first line.
        const ui::View box =
            WebCheckboxBox(on.get(), over.get() && enabled)
                .alignmentGuide(ui::VerticalAlignment::firstTextBaseline,
                                [](const ui::ViewDimensions& box) { return box.height() - 4; });
        const ui::View text =
            label.environment([ink](ui::Environment& inner) { inner.foreground = ink; })
                .frame(ui::FrameLimits().maxWidth(ui::infinity).aligned(ui::Alignment::leading()));
        // The content shape makes the 8-point gap and the empty space after a short label take
        // clicks too.
        const ui::View row = ui::HStack({box, text}, ui::VerticalAlignment::firstTextBaseline, 8)
                                 .contentShape(ui::Rectangle());
        const ui::ButtonStyle pressLook = [](const ui::ButtonConfiguration& configuration) {
            return configuration.label.opacity(configuration.isPressed ? 0.85 : 1);
        };
        // Identities name state across the whole tree: the inner button's is derived from the row's.
        return readAsToggle(ui::Button(
                                scope.identity() + ".press", row, [on] { on.set(!on.get()); }, pressLook)
                                .onHover([over](bool inside) { over.set(inside); })
                                .opacity(enabled ? 1 : 0.5),
                            on.get());
    });
}

} // namespace quorin
