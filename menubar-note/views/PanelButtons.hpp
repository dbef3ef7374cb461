#pragma once
// The panel's small controls: a flat square icon button that lights up under the pointer, a
// capsule icon button for the glass top controls, and the styles of the capsule items, the
// filled main action and the toast's actions.
#include "design/WebIcon.hpp"
#include "ui/Button.hpp"
#include "ui/Color.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin::menunote {

struct QuietIconButton {
    static constexpr double side = 28;

    WebIcon icon;
    std::string help;
    // The spoken name; it also names the button's state.
    std::string label;
    bool enabled = true;
    std::function<void()> action;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct GlassIconButton {
    WebIcon icon;
    std::string help;
    std::string label;
    // Absent: the primary ink.
    std::optional<ui::Color> tint;
    // The selected look, read as selected.
    bool on = false;
    std::function<void()> action;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The label in a frame of `size` on a capsule: the accent at 16 % when on, then the primary ink
// at 14 % while pressed or 7 % under the pointer; pressing scales it to 0.92 (not with
// reduced motion).
ui::ButtonStyle CapsuleItemButtonStyle(bool on, ui::Size size);
// The accent-filled main action, 28 high; brighter under the pointer, darker pressed, half
// transparent when disabled.
ui::ButtonStyle PrimaryButtonStyle();
// An accent text on an accent capsule, 26 high, never truncated.
ui::ButtonStyle ToastButtonStyle();

} // namespace quorin::menunote
