/*
 * Builds the marks as view trees when the environment is known, since their colours depend on its
 * scheme. A chip first gets its drawn content, and only one with an action is then wrapped in a
 * button, hover and accessibility element. The badge formats its count twice, once for the eye and
 * once for accessibility, while the dot takes a finished colour and needs no environment.
 */
#include "design/Chips.hpp"

#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "platform/LocaleText.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

namespace quorin {
namespace {

constexpr double symbolSize = 11;
constexpr double chipSpacing = 5;
constexpr double badgePadding = 5;

ui::View tinted(const ui::View& view, ui::Color color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

// The count carries its own tint inside the label, so the tint put around the whole row reaches
// only the symbol and the title.
ui::View chipContent(const Chip& chip, ui::ColorScheme scheme) {
    const auto color = [scheme](const ColorPair& pair) { return toUi(pair.resolve(scheme)); };
    std::vector<ui::View> row;
    if (chip.systemImage) row.push_back(QuorinGlyph::image(*chip.systemImage, symbolSize));
    row.push_back(ui::Text(chip.title).lineLimit(1));
    // Tests for presence, not value: a count of 0 is still drawn.
    if (chip.count) {
        const ui::Color ink =
            chip.isSelected ? color(Quorin::color.accentInk).opacity(0.75) : color(Quorin::color.inkFaint);
        row.push_back(tinted(ui::Text(Chip::countText(*chip.count)).lineLimit(1), ink));
    }
    const ui::View label =
        // Inside the text style, so that the row's semibold wins over the style's weight.
        quorinFont(ui::HStack(std::move(row), ui::VerticalAlignment::center, chipSpacing)
                       .environment([](ui::Environment& values) {
                           values.font.weight = cssWeight(FontWeight::semibold);
                       }),
                   TextStyle::caption);
    const ui::Color ink = color(chip.isSelected ? Quorin::color.accentInk : Quorin::color.accentSoftInk);
    const ui::Color fill = color(chip.isSelected ? Quorin::color.accent : Quorin::color.accentSoft);
    // The order matters: the padding counts towards the minimum height, and the fill comes last so
    // that it covers the padded, grown frame. As a minimum, 24 lets taller text stretch the chip.
    return tinted(label, ink)
        .padding({0, Chip::horizontalPadding, 0, Chip::horizontalPadding})
        .frame(ui::FrameLimits().minHeight(Chip::minHeight))
        .background(ui::RoundedRectangle(Chip::radius, ui::RoundedCornerStyle::continuous).fill(fill));
}

} // namespace

std::string Chip::countText(std::int64_t count) {
    return locale::groupedInteger(count, locale::current());
}

ui::View Chip::body() const {
    // The closure holds a copy of the chip, so it doesn't depend on how long this one lives.
    return ui::EnvironmentReader([chip = *this](const ui::Environment& environment) {
        const ui::View content = chipContent(chip, environment.colorScheme);
        if (!chip.action) return content;
        // The negative inset grows the click area only, not the drawing or the layout: a chip 24
        // high takes clicks over 24 + 2 x 10 = 44.
        const ui::ButtonStyle grown = [](const ui::ButtonConfiguration& configuration) {
            return configuration.label.contentShape(ui::Rectangle().inset(-hitOutset));
        };
        const ui::View button = ui::Button("chip", content, chip.action, grown);
        ui::Accessibility element;
        element.traits.button = true;
        element.traits.selected = chip.isSelected;
        return ui::accessibilityElement(webHover(button, "hover", radius, "glass-hover", true),
                                        std::move(element));
    });
}

std::string Badge::text() const {
    return count < 100 ? std::to_string(count) : "99+";
}

std::string Badge::accessibilityLabel() const {
    return std::to_string(count);
}

ui::View Badge::body() const {
    return ui::EnvironmentReader([badge = *this](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        ui::Font font = QuorinFonts::font(FontFamily::ui, fontSize, FontWeight::bold, false);
        // Tabular figures give every digit the same width, so a badge doesn't change size when 11
        // becomes 12.
        font.features.push_back("tnum");
        const bool ember = badge.tone == Tone::ember;
        // White on ember holds in both schemes; only the neutral tone's ink is resolved.
        const ui::Color ink =
            ember ? ui::Color{255, 255, 255, 1} : toUi(Quorin::color.inkMuted.resolve(scheme));
        const ui::Color fill = toUi((ember ? Quorin::color.ember : Quorin::color.accentSoft).resolve(scheme));
        // Both sides are minimums: a single digit sits in a 17 by 17 square, and "99+" widens it.
        // Tracking is reset so that spacing inherited from the surroundings can't stretch the
        // number.
        const ui::View face =
            ui::Text(badge.text())
                .lineLimit(1)
                .environment([font, ink](ui::Environment& values) {
                    values.font = font;
                    values.tracking = 0;
                    values.foreground = ink;
                })
                .padding({0, badgePadding, 0, badgePadding})
                .frame(ui::FrameLimits().minWidth(side).minHeight(side))
                .background(
                    ui::RoundedRectangle(Chip::radius, ui::RoundedCornerStyle::continuous).fill(fill));
        ui::Accessibility element;
        // A count of 250 is drawn as "99+" but labelled "250".
        element.label = badge.accessibilityLabel();
        return ui::accessibilityElement(face, std::move(element));
    });
}

ui::View SignalDot::body() const {
    return ui::RoundedRectangle(2, ui::RoundedCornerStyle::continuous).fill(color).frame(side, side);
}

} // namespace quorin
