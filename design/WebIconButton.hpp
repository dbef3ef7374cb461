#pragma once
// The borderless button of the measured icon-button size showing one icon: the close buttons,
// zoom and layout toggles and arrows of the screens. Under the pointer it shows a glass fill
// and the heading ink, held down a press fill, which wins; a toggle that is on shows its
// pressed look and no hover at all.
#include "design/TokenTypes.hpp"
#include "design/WebIcon.hpp"
#include "ui/Button.hpp"
#include "ui/View.hpp"

#include <functional>
#include <string>

namespace quorin {

// The fills and ink around the icon face; each button keeps its own pointer flag.
struct WebIconButtonStyle {
    // Of the hover and press fills, with circular corners.
    double radius = 0;
    // The icon colour at rest.
    RGBA ink;
    // The pressed look of a toggle that is on: no hover fill, no hover ink.
    bool pressedLook = false;

    // The face for given pointer and press flags.
    ui::View body(const ui::View& label, bool over, bool pressed, bool enabled) const;
    ui::View operator()(const ui::ButtonConfiguration& configuration) const;
};

struct WebIconButton {
    WebIcon icon;
    // The tooltip text and the accessibility label.
    std::string label;
    // True while the mode or panel the button toggles is on.
    bool pressed = false;
    std::function<void()> action = {};
    // Names the button's state among its siblings; empty takes the label.
    std::string identity = {};

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
