/*
 * Builds a button from a stateful body: taps write the pressed state, and the body hands it to the
 * style together with the enabled flag. Taps and keys run the same action.
 */
#include "ui/Button.hpp"

#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"

#include <gdk/gdkkeysyms.h>

namespace quorin::ui {

View plainButtonStyle(const ButtonConfiguration& configuration) {
    return configuration.label.contentShape(Rectangle());
}

View Button(std::string identity, View label, std::function<void()> action, ButtonStyle style) {
    return Stateful(std::move(identity), [label = std::move(label), action = std::move(action),
                                          style = std::move(style)](const StateScope& scope) {
        const State<bool> pressed = scope.state("pressed", false);
        const bool enabled = scope.environment().isEnabled;
        // A button disabled in mid-press is not drawn pressed, even while the stored state still
        // says so.
        const View styled = style(ButtonConfiguration{label, pressed.get() && enabled, enabled});
        // Focus innermost, so that the key handler is on the path from the focused view out.
        return styled.focusable()
            .onTapGesture(action, [pressed](bool down) { pressed.set(down); })
            .onKeyDown([action](const KeyPress& key) {
                const bool activates =
                    key.key == GDK_KEY_Return || key.key == GDK_KEY_KP_Enter || key.key == GDK_KEY_space;
                // Ignoring repeats makes a held key act once; false is returned for a key that was
                // not used.
                if (!activates || key.repeat) return false;
                action();
                return true;
            });
    });
}

} // namespace quorin::ui
