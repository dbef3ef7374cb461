#pragma once
// The on/off switch drawn in the web interface's look: a 40 x 24 rounded track with a sliding
// rounded-square knob. It keeps no value: it shows `on` and asks its owner for the opposite.
#include "ui/Animation.hpp"
#include "ui/Color.hpp"
#include "ui/DynamicColor.hpp"
#include "ui/Environment.hpp"
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

struct QuorinSwitch {
    static constexpr double width = 40;
    static constexpr double height = 24;
    static constexpr double knobSide = 20;
    static constexpr double knobOff = 2;
    static constexpr double knobOn = 18;
    static constexpr double disabledOpacity = 0.5;

    QuorinSwitch(std::string label, bool on, bool disabled, std::function<void(bool)> change)
        : label(std::move(label)), on(on), disabled(disabled), change(std::move(change)) {}

    // Read by screen readers, never drawn.
    std::string label;
    bool on;
    bool disabled;
    // Hears the opposite of `on` on every click; the owner passes it back as `on`.
    std::function<void(bool)> change;
    // Names the pressed state among siblings; empty: taken from the label.
    std::string identity;

    // How a change of `on` moves: an ease-out under the environment's Reduce Motion, a short
    // linear move when only the desktop asks for less motion, else a spring.
    static ui::Animation animation(const ui::Environment& environment, bool desktopReducesMotion);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

namespace QuorinSwitchTint {
// Near-black in the light appearance, a grey in the dark one.
const ui::DynamicColor& on();
} // namespace QuorinSwitchTint

// The toggle's label, at least 8 points of room, then the switch, which writes the binding;
// read as one element named by the label's texts.
ui::View quorinSwitchToggle(std::string identity, ui::View label, ui::Binding<bool> isOn);

// The toggle's label, at least 8 points of room, then the desktop's standard switch in
// QuorinSwitchTint::on, which writes the binding; read as one element named by the label's texts.
ui::View nativeSwitchToggle(std::string identity, ui::View label, ui::Binding<bool> isOn);

} // namespace quorin
