/*
 * Draws a text field's box and keeps its focus and hover. nativeTextField holds the focus flag in
 * a Stateful and copies it into a NativeFieldBox; tracked adds a nested Stateful for the hover
 * flag; body pads the content and wraps it in a FieldBoxNode, which paints from both flags. The
 * flags travel down as plain values, while the focus and hover callbacks write changes back to the
 * state they came from.
 */
#include "design/NativeField.hpp"

#include "design/Motion.hpp"
#include "design/NativeChrome.hpp"
#include "design/NativeLook.hpp"
#include "design/UiColors.hpp"
#include "ui/Interaction.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"

namespace quorin {

namespace {

// The box radius of 8 plus the reach of 3, so that halo and box corners share their centres;
// change the three together.
constexpr double haloRadius = 11;
constexpr double haloReach = 3;
constexpr double focusSeconds = 0.14;
constexpr double hoverSeconds = 0.1;

constexpr ui::Color white{255, 255, 255, 1};
constexpr ui::Color black{0, 0, 0, 1};

class FieldBoxNode final : public ui::ModifierNode {
  public:
    FieldBoxNode(ui::ViewNodePtr child, bool focused, bool hovered)
        : ModifierNode(std::move(child)), focused(focused), hovered(hovered) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        const bool dark = self.environment.colorScheme == ui::ColorScheme::dark;
        // Halves the incoming opacity when disabled, 0.8 becoming 0.4, for the fill, the children
        // and the border alike.
        const ui::DrawContext faded{context.opacity * (self.environment.isEnabled ? 1.0 : 0.5)};
        const ui::Color ink = dark ? white : black;
        const ui::Shape box = ui::RoundedRectangle(NativeField::radius, ui::RoundedCornerStyle::continuous);

        ui::DisplayList behind;
        // A filled shape rather than a ring, so its tint also lies beneath the box.
        if (focused) {
            const ui::Shape halo = ui::RoundedRectangle(haloRadius, ui::RoundedCornerStyle::continuous);
            behind.add(ui::ShapeFillCommand{halo.outline(self.frame.outsetBy(haloReach)),
                                            ink.opacity(dark ? 0.16 : 0.1)});
        }
        // A focused light box has a fill of 0 and adds no command of its own.
        const double fill = dark ? (focused ? 0.1 : 0.055) : (focused ? 0 : 0.035);
        if (fill > 0) behind.add(ui::ShapeFillCommand{box.outline(self.frame), ink.opacity(fill)});
        out.opacity(faded.opacity, std::move(behind));

        drawChildren(self, faded, out);

        double alpha = dark ? 0.14 : 0.12;
        // Focus outranks hover: a dark box with both flags set gets 0.92, not 0.3.
        if (focused)
            alpha = dark ? 0.92 : 0.82;
        else if (hovered)
            alpha = dark ? 0.3 : 0.26;
        ui::StrokeStyle border;
        border.lineWidth = focused ? 1.5 : 1;
        ui::DisplayList above;
        // Stroked inside the frame and after the children, so growing from 1 to 1.5 on focus moves
        // no layout.
        above.add(ui::ShapeStrokeCommand{box.outline(self.frame), ink.opacity(alpha), border,
                                         ui::StrokePlacement::inside});
        out.opacity(faded.opacity, std::move(above));
    }

  private:
    bool focused;
    bool hovered;
};

} // namespace

ui::View NativeFieldBox::body(const ui::View& content, bool hovered) const {
    ui::View padded =
        content.padding({0, NativeField::inset, 0, NativeField::inset}).padding({vertical, 0, vertical, 0});
    // Applied after the padding, so the height is that of the whole box and already contains
    // `vertical`.
    if (height) padded = padded.frame(std::nullopt, *height);
    const ui::View boxed(std::make_shared<FieldBoxNode>(padded.node(), focused, hovered));
    return ui::animation(ui::animation(boxed, Animation::easeOut(focusSeconds), focused),
                         Animation::easeOut(hoverSeconds), hovered);
}

ui::View NativeFieldBox::tracked(const ui::View& content, std::string identity) const {
    // Captures the box by value, since the builder may run after a temporary box, such as
    // nativeTextField's, is gone.
    return ui::Stateful(std::move(identity), [box = *this, content](const ui::StateScope& scope) {
        const ui::State<bool> hovered = scope.state("hovered", false);
        return box.body(content, hovered.get()).contentShape(ui::Rectangle()).onHover([hovered](bool inside) {
            hovered.set(inside);
        });
    });
}

ui::View nativeTextField(ui::Binding<std::string> text, std::string placeholder, double height,
                         std::string identity) {
    const ui::View entry =
        ui::TextEntryLeaf(std::move(text), std::move(placeholder)).environment([](ui::Environment& values) {
            values.font = systemFont(NativeField::textSize, 400);
            values.tracking = 0;
            values.lineHeight = std::nullopt;
            values.lineLimit = 1;
            // Resolved inside the closure, so the text colour follows the scheme of the
            // environment it is applied to.
            values.foreground = toUi(NativeLook::primary.resolve(values.colorScheme));
        });
    return ui::Stateful(std::move(identity), [entry, height](const ui::StateScope& scope) {
        const ui::State<bool> focused = scope.state("focused", false);
        return NativeFieldBox{focused.get(), height, 0}
            .tracked(entry, "box")
            .focusable([focused](bool gained) { focused.set(gained); });
    });
}

ui::View NativeFieldLabel(std::string text) {
    return ui::Text(std::move(text)).environment([](ui::Environment& environment) {
        environment.font = systemFont(NativeField::labelSize, 500);
        environment.tracking = 0;
        environment.lineHeight = std::nullopt;
        environment.lineLimit = 1;
        environment.foreground =
            (environment.colorScheme == ui::ColorScheme::dark ? white : black).opacity(0.72);
    });
}

} // namespace quorin
