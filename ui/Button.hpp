#pragma once
// A button: its label drawn by a style that sees whether it is pressed and enabled. A press
// that ends inside runs the action; Return or Space does too while it has the focus.
#include "ui/Stateful.hpp"

#include <functional>
#include <string>

namespace quorin::ui {

struct ButtonConfiguration {
    View label;
    bool isPressed = false;
    bool isEnabled = true;
};

using ButtonStyle = std::function<View(const ButtonConfiguration&)>;

// The label as it is, over its whole frame.
View plainButtonStyle(const ButtonConfiguration& configuration);

// The identity names the button's pressed state; a disabled button still takes its hits but
// neither presses nor acts.
View Button(std::string identity, View label, std::function<void()> action,
            ButtonStyle style = plainButtonStyle);

} // namespace quorin::ui
