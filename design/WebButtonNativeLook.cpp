/*
 * Maps a button's variant to a platform look: the label is built once, then coloured and styled
 * inside an environment reader, so ink and fill follow the colour scheme. Primary, secondary and
 * danger share the capsule style and differ in ink and fill, while ghost and quiet use the
 * borderless style and differ in ink alone.
 */
#include "design/WebButtonNativeLook.hpp"

#include "design/ColorRamps.hpp"
#include "design/NativeLook.hpp"
#include "design/PressDip.hpp"
#include "design/UiColors.hpp"
#include "design/WebIconView.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

namespace quorin {

namespace {

// Sets the inherited foreground rather than colouring the view itself, so one call covers both the
// icon and the title.
ui::View inColor(const ui::View& view, const ui::Color& color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

ui::View label(const WebButton& button, const NativeChrome& chrome) {
    std::vector<ui::View> children;
    if (button.icon)
        children.push_back(ui::View(WebIconView(*button.icon, 14, 2, false)).opacity(button.iconOpacity));
    children.push_back(NativeLook::systemText(button.title, chrome.body, 400).lineLimit(1).fixedSize());
    return ui::HStack(std::move(children), ui::VerticalAlignment::center, 6);
}

// A capsule of the fill behind the label that dips while pressed, as platform bordered buttons
// do; the platform dims the whole button when disabled.
ui::ButtonStyle bordered(const ui::Color& fill) {
    // The style is a closure over the fill, run with the label and pressed state of the button it
    // is given to. The inner reader is there for isEnabled.
    return [fill](const ui::ButtonConfiguration& configuration) {
        return ui::EnvironmentReader([=](const ui::Environment& values) {
            // The order matters: padding and minimum height come first so that the capsule behind
            // covers them too. The content shape then makes that same capsule the area that takes
            // hits, leaving out the corners of the frame.
            const ui::View face =
                configuration.label.padding({0, nativeButtonPadding, 0, nativeButtonPadding})
                    .frame(ui::FrameLimits().minHeight(nativeButtonHeight))
                    .background(ui::Capsule().fill(fill))
                    .contentShape(ui::Capsule());
            // The dip is applied before grouping, so label and capsule move together and then fade
            // as one layer when disabled.
            return pressDip(face, configuration.isPressed, 1)
                .compositingGroup()
                .opacity(values.isEnabled ? 1.0 : nativeDisabledOpacity);
        });
    };
}

} // namespace

ui::View nativeButton(const WebButton& button, const NativeChrome& chrome) {
    const ui::View face = label(button, chrome);
    // Inside the button's own state.
    const std::string identity = "press";
    const std::function<void()> action = button.action ? button.action : [] {};
    // Capturing by value copies the button and the chrome, which are references here, so the
    // closure does not depend on the caller's objects.
    return ui::EnvironmentReader([=](const ui::Environment& values) {
        const ColorScheme scheme = values.colorScheme;
        const ui::Color fill = toUi(NativeLook::borderedFill.resolve(scheme));
        switch (button.variant) {
        case WebButtonVariant::primary:
            return ui::Button(identity, nativeAccentInk(face, chrome), action, bordered(toUi(chrome.accent)));
        case WebButtonVariant::secondary:
            return ui::Button(identity, inColor(face, toUi(NativeLook::primary.resolve(scheme))), action,
                              bordered(fill));
        case WebButtonVariant::danger:
            return ui::Button(identity,
                              inColor(face, toUi(QuorinTokens::Chrome::destructive.resolve(scheme))), action,
                              bordered(fill));
        case WebButtonVariant::ghost:
        case WebButtonVariant::quiet:
            break;
        }
        // Only ghost and quiet get here, as the other cases have returned; ghost takes the primary
        // ink and quiet the fainter secondary one.
        const ColorPair ink =
            button.variant == WebButtonVariant::ghost ? NativeLook::primary : NativeLook::secondary;
        return ui::Button(identity, inColor(face, toUi(ink.resolve(scheme))), action,
                          NativeBorderlessStyle{chrome, 6});
    });
}

} // namespace quorin
