#include "design/MacForms.hpp"

#include "design/MacBar.hpp"
#include "design/MacLook.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

#include <algorithm>

namespace quorin {

namespace {

ui::Shape box() {
    return ui::RoundedRectangle(10, ui::RoundedCornerStyle::continuous);
}

// Grows to show every line.
ui::View wrapped(std::string text, ui::Font font, const ColorPair& color) {
    return macText(std::move(text), font, color).fixedSize(false, true);
}

ui::View separator() {
    return ui::EnvironmentReader([](const ui::Environment& values) {
        return ui::ColorView(MacLook::color(MacLook::Colors::separator, values.colorScheme))
            .frame(std::nullopt, 1);
    });
}

} // namespace

ui::View FormGroup(std::optional<std::string> title, std::optional<std::string> footer,
                   std::vector<ui::View> rows) {
    std::vector<ui::View> parts;
    if (title) {
        ui::Accessibility element;
        element.label = *title;
        element.traits.header = true;
        parts.push_back(
            ui::accessibilityElement(macText(*title, MacLook::Text::smallStrong(), MacLook::Colors::secondary)
                                         .padding(ui::EdgeInsets{0, 4, 0, 4}),
                                     std::move(element)));
    }
    parts.push_back(
        ui::VStack(std::move(rows), ui::HorizontalAlignment::center, 0)
            .background(ui::EnvironmentReader([](const ui::Environment& values) {
                return box().fill(
                    ui::ShapeStyle(MacLook::color(MacLook::Colors::hover, values.colorScheme).opacity(0.35)));
            }))
            .overlay(ui::EnvironmentReader([](const ui::Environment& values) {
                         return box().strokeBorder(ui::ShapeStyle(
                             MacLook::color(MacLook::Colors::separator, values.colorScheme).opacity(0.6)));
                     }).allowsHitTesting(false)));
    if (footer)
        parts.push_back(wrapped(*footer, MacLook::Text::small(), MacLook::Colors::secondary)
                            .padding(ui::EdgeInsets{0, 4, 0, 4}));
    return ui::VStack(std::move(parts), ui::HorizontalAlignment::leading, MacLook::headingGap);
}

ui::View FormRow(std::string label, std::optional<std::string> helper, bool first, ui::View control) {
    std::vector<ui::View> texts{macText(std::move(label), MacLook::Text::body(), MacLook::Colors::label)};
    if (helper) texts.push_back(wrapped(*helper, MacLook::Text::small(), MacLook::Colors::secondary));
    const ui::View row = ui::HStack({ui::VStack(std::move(texts), ui::HorizontalAlignment::leading, 2),
                                     ui::Spacer(12), control},
                                    ui::VerticalAlignment::center, 16)
                             .padding(ui::EdgeInsets{8, 12, 8, 12})
                             .frame(ui::FrameLimits().minHeight(38));
    if (first) return ui::VStack({row}, ui::HorizontalAlignment::center, 0);
    return ui::VStack({separator().padding(ui::EdgeInsets{0, 12, 0, 12}), row},
                      ui::HorizontalAlignment::center, 0);
}

ui::Gradient EdgeFade::mask(double width) const {
    const auto black = [](double alpha) { return ui::Color{0, 0, 0, alpha}; };
    const auto at = [width](double x) { return width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0; };
    const double band = std::max(0.0, trailingInset);
    const double bandStart = width - band;
    std::vector<ui::GradientStop> stops{{black(leading ? 0 : 1), 0},
                                        {black(1), at(MacLook::edgeFadeWidth)},
                                        {black(1), at(bandStart - MacLook::edgeFadeWidth)},
                                        {black(trailing ? 0 : 1), at(bandStart)}};
    if (band > 0) {
        stops.push_back({black(trailing ? 0 : 1), at(bandStart)});
        stops.push_back({black(trailing ? 0 : 1), 1});
    }
    return {std::move(stops)};
}

ui::View EdgeFade::applied(const ui::View& content, std::string identity) const {
    return ui::Stateful(std::move(identity), [fade = *this, content](const ui::StateScope& scope) {
        const ui::State<double> width = scope.state("width", 0.0);
        ui::View shown = content;
        if (width.get() > 0)
            shown =
                shown.mask(ui::ShapeStyle(ui::LinearGradient{fade.mask(width.get()), {0, 0.5}, {1, 0.5}}));
        return shown.onWidthChange([width](double measured) { width.set(measured); });
    });
}

} // namespace quorin
