/*
 * Builds the chip's view from raw tooltip text: the constructor splits it, and body() lines up the
 * help text and key cap, limits their width, and adds fill, border, shadow and one accessibility
 * element. Colours are picked inside environment callbacks, so they follow the colour scheme where
 * the view is laid out, not where it was created.
 */
#include "design/TooltipChip.hpp"

#include "design/NativeLook.hpp"
#include "design/NativeShadow.hpp"
#include "design/TooltipCenter.hpp"
#include "design/UiColors.hpp"
#include "ui/Accessibility.hpp"
#include "ui/CustomLayout.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"

#include <algorithm>

namespace quorin {

namespace {

// Linux draws no blur behind a window of its own: a fill close to the menu material stands in.
constexpr ColorPair chipFill{{246, 246, 246, 0.92}, {44, 44, 46, 0.92}};

const RGBA& ofScheme(const ColorPair& pair, ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::dark ? pair.dark : pair.light;
}

ui::View inInk(const ui::View& view, const ColorPair& ink) {
    return view.environment([ink](ui::Environment& environment) {
        environment.foreground = toUi(ofScheme(ink, environment.colorScheme));
    });
}

// Its ideal width up to the limit; wider content is offered the limit and wraps.
class CappedWidth final : public ui::Layout {
  public:
    explicit CappedWidth(double limit) : limit(limit) {}

    // Ignores the proposal and expects a subview, since front() on an empty list is undefined.
    // With a limit of 320, an ideal width of 250 is kept, while 400 is measured again at 320 with
    // the height left open so that lines can wrap.
    ui::Size sizeThatFits(ui::ProposedSize, const std::vector<ui::LayoutSubview>& subviews) const override {
        const ui::Size ideal = subviews.front().sizeThatFits(ui::ProposedSize::ideal());
        if (ideal.width <= limit) return ideal;
        return subviews.front().sizeThatFits({limit, std::nullopt});
    }
    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize,
                                        const std::vector<ui::LayoutSubview>&) const override {
        // One rectangle for the one child, which gets the full bounds.
        return {bounds};
    }

  private:
    double limit;
};

} // namespace

ui::View Keycap::body() const {
    const ui::Shape cap = ui::RoundedRectangle(4, ui::RoundedCornerStyle::continuous);
    const ui::View label = inInk(NativeLook::systemText(keys, 10, 500), NativeLook::secondary)
                               .lineLimit(1)
                               .fixedSize()
                               .padding({0, 4, 0, 4})
                               .frame(std::nullopt, 15);
    // The opacity applies to the fill alone; the label keeps its full ink.
    const ui::View fill = ui::EnvironmentReader([cap](const ui::Environment& environment) {
        return cap.fill(ui::ShapeStyle(toUi(ofScheme(NativeLook::quaternary, environment.colorScheme))))
            .opacity(0.6);
    });
    return label.background(fill);
}

QuorinTooltipChip::QuorinTooltipChip(const std::string& raw) {
    TooltipParts parts = splitTooltip(raw);
    text = std::move(parts.text);
    shortcut = std::move(parts.shortcut);
}

ui::View QuorinTooltipChip::body() const {
    std::vector<ui::View> items;
    // Text that is only a shortcut, such as "(⌘K)", leaves the help part empty; skipping it avoids
    // a blank item and its 4-point gap before the cap.
    if (!text.empty()) items.push_back(inInk(NativeLook::systemText(text, 11, 400), NativeLook::primary));
    if (shortcut) items.push_back(Keycap(*shortcut));
    const ui::View content =
        ui::HStack(std::move(items), ui::VerticalAlignment::center, 4).padding({3, 7, 3, 7});
    const ui::Shape outline = ui::RoundedRectangle(5, ui::RoundedCornerStyle::continuous);
    // Content and outline are captured by value because the callback may run after body() has
    // returned.
    const ui::View chip = ui::EnvironmentReader([content, outline](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::View sized = ui::CustomLayout(std::make_shared<CappedWidth>(maxWidth), {content});
        return sized.background(outline.fill(ui::ShapeStyle(toUi(ofScheme(chipFill, scheme)))))
            .overlay(outline.strokeBorder(ui::ShapeStyle(toUi(ofScheme(NativeLook::separator, scheme))),
                                          ui::StrokeStyle{0.5}));
    });
    // One element of what it shows.
    ui::Accessibility element;
    // Reads "Search, ⌘K" with both parts, and just "⌘K" without help text, with no leading comma.
    element.label = text;
    if (shortcut) element.label += (text.empty() ? "" : ", ") + *shortcut;
    element.traits.staticText = true;
    return ui::accessibilityElement(nativeShadow(chip, NativeShadow::floating), std::move(element));
}

} // namespace quorin
