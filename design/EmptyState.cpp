/*
 * Builds the placeholder as one centred column inside an environment reader, which resolves the
 * colour pairs for the current scheme. The parts are gathered in a list, message and button only
 * when given, and then stacked. Accessibility gets the texts and the button, while the icon tile
 * is hidden from it.
 */
#include "design/EmptyState.hpp"

#include "design/Buttons.hpp"
#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebIconView.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin {
namespace {

constexpr double webIconStroke = 1.5;
constexpr double tileGap = 4;
constexpr double buttonGap = 6;

// Sets the foreground in the environment, from which the icon or text inside takes its colour.
ui::View inked(const ui::View& view, ui::Color color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

// A "web:" name that is no icon of ours falls through to the symbols, where nothing has it.
ui::View icon(const std::string& systemImage) {
    if (const auto web = QuorinGlyph::webIcon(systemImage))
        return WebIconView(*web, EmptyState::iconSize, webIconStroke, false);
    return QuorinGlyph::image(systemImage, EmptyState::iconSize);
}

// Read on its own, as the text it shows.
ui::View centredText(const std::string& text, TextStyle style, ui::Color color) {
    ui::Accessibility element;
    element.traits.staticText = true;
    return ui::accessibilityElement(inked(quorinFont(ui::Text(text), style), color)
                                        .multilineTextAlignment(ui::HorizontalAlignment::center),
                                    std::move(element));
}

ui::View actionButton(const std::string& title, const std::function<void()>& action) {
    ui::Accessibility element;
    element.traits.button = true;
    return ui::accessibilityElement(
        ui::Button("action", ui::Text(title), action,
                   QuorinButtonStyle{QuorinButtonKind::secondary, QuorinButtonSize::medium, false}),
        std::move(element));
}

} // namespace

ui::View EmptyState::body() const {
    // The closure works on a copy, so this object may be a temporary.
    return ui::EnvironmentReader([state = *this](const ui::Environment& environment) {
        const auto color = [&](const ColorPair& pair) { return toUi(pair.resolve(environment.colorScheme)); };
        std::vector<ui::View> parts;
        // The frame comes before the background so that the fill covers the whole 60-wide tile,
        // not just the 30-wide icon. The padding lies outside the tile and adds to the stack's
        // spacing: 10 + 4 = 14 between tile and title.
        parts.push_back(
            ui::accessibilityHidden(
                inked(icon(state.systemImage), color(Quorin::color.inkFaint))
                    .frame(tileSide, tileSide)
                    .background(ui::RoundedRectangle(tileRadius, ui::RoundedCornerStyle::continuous)
                                    .fill(color(Quorin::color.surfaceSunken))))
                .padding({0, 0, tileGap, 0}));
        parts.push_back(centredText(state.title, TextStyle::title2, color(Quorin::color.heading)));
        if (state.message)
            parts.push_back(centredText(*state.message, TextStyle::callout, color(Quorin::color.inkMuted))
                                .frame(ui::FrameLimits().maxWidth(messageWidth)));
        // An empty std::function counts as false, so a title alone adds no button. The gap above
        // the button is 10 + 6 = 16.
        if (state.actionTitle && state.action)
            parts.push_back(actionButton(*state.actionTitle, state.action).padding({buttonGap, 0, 0, 0}));
        // Padding first, then the unlimited width: the column takes the full width offered and
        // keeps its margin of 24 inside it.
        return ui::VStack(std::move(parts), ui::HorizontalAlignment::center, spacing)
            .padding(padding)
            .frame(ui::FrameLimits().maxWidth(std::numeric_limits<double>::infinity()));
    });
}

} // namespace quorin
