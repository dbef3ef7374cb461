#pragma once
// The pieces of the desktop window's top bar that the rest of the kit reuses: the bar, its
// glass groups and buttons, its search field, and the button look that only tints a shape on
// hover and press.
#include "design/MacLook.hpp"
#include "ui/Button.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

// Text in one of the look's faces and colours.
ui::View macText(std::string text, ui::Font font, const ColorPair& color);
// The subtree's ink from the look's table for the scheme it draws in.
ui::View macInk(const ui::View& view, const ColorPair& color, double opacity = 1);

// Tints the shape behind the label while hovered or pressed, only when active and enabled.
struct QuietHoverStyle {
    ui::Shape shape;
    bool active = true;

    // The tint for given flags: the hover colour at 0.9 pressed, 0.5 hovered; none otherwise.
    std::optional<double> tintOpacity(bool hovered, bool pressed, bool enabled) const;
    ui::View operator()(const ui::ButtonConfiguration& configuration) const;
};

// The top bar's button face: medium body text in a capsule that fills on hover and press.
struct BarButtonStyle {
    // Opacity of the hover colour behind the face; none when clear.
    static std::optional<double> fillOpacity(bool hovered, bool pressed, bool enabled);
    ui::View operator()(const ui::ButtonConfiguration& configuration) const;
};

// Spacing is kept for the blending of neighbouring glass, which this look does not draw.
ui::View NativeGlassContainer(double spacing, ui::View content);
ui::View TopBar(std::vector<ui::View> content);
// One interactive glass capsule of bar controls.
ui::View BarGroup(std::vector<ui::View> content);
// The label is both its tooltip and its accessibility label.
ui::View BarIconButton(std::string label, std::string symbol, std::function<void()> action);

struct BarSearchField {
    ui::Binding<std::string> text;
    std::string prompt;
    // Called on Return in the field, never on typing.
    std::function<void()> onSubmit;
    std::string identity = "bar-search";
    // The field holds the keyboard focus while this is true, and writes it as the focus moves.
    std::optional<ui::Binding<bool>> focus = std::nullopt;

    // The field's content without width limits or glass, for hosts that supply their own.
    ui::View body() const;
    // In its own glass capsule, 170 to 300 wide.
    ui::View field() const;
};

} // namespace quorin
