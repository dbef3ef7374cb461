/*
 * Looks up an icon and a tint by template name, then draws the icon over a rounded square filled
 * with a faint wash of that tint. The lookup is done when the body is built, while the icon's ink
 * waits for the environment, since it depends on the colour scheme.
 */
#include "design/WebTemplateTile.hpp"

#include "design/UiColors.hpp"
#include "design/WebIconView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"

#include <array>
#include <utility>

namespace quorin {
namespace {

// In this order: a name's position picks its tint.
constexpr std::array<std::pair<std::string_view, WebIcon>, 26> templateIcons{{
    {"book-open", WebIcon::bookOpen},
    {"briefcase", WebIcon::briefcase},
    {"bug", WebIcon::bug},
    {"calendar-check", WebIcon::calendarCheck},
    {"calendar-range", WebIcon::calendarRange},
    {"chef-hat", WebIcon::chefHat},
    {"clipboard-list", WebIcon::clipboardList},
    {"compass", WebIcon::compass},
    {"dumbbell", WebIcon::dumbbell},
    {"flask-conical", WebIcon::flaskConical},
    {"graduation-cap", WebIcon::graduationCap},
    {"heart", WebIcon::heart},
    {"history", WebIcon::rotateCcwClock},
    {"lightbulb", WebIcon::lightbulb},
    {"messages-square", WebIcon::messagesSquare},
    {"party-popper", WebIcon::partyPopper},
    {"pen-line", WebIcon::penLine},
    {"plane", WebIcon::plane},
    {"refresh-cw", WebIcon::refreshCw},
    {"scale", WebIcon::scale},
    {"sun", WebIcon::sun},
    {"target", WebIcon::target},
    {"timer", WebIcon::timer},
    {"user-round-search", WebIcon::userRoundSearch},
    {"users", WebIcon::users},
    {"wallet", WebIcon::wallet},
}};

// The lookup steps through these by 3, which shares no factor with 10, so ten neighbouring names
// get ten different tints. Another array length may break that.
constexpr std::array<std::string_view, 10> tints{"#e0607e", "#e8844a", "#d6a21e", "#6fa83a", "#2fa58a",
                                                 "#3a9cc9", "#5b7fe0", "#8a6ee0", "#c465c9", "#d9738f"};

// The index is not checked and must be below the number of tints. The fallback equals the first
// tint.
RGBA tint(std::size_t index) {
    return RGBA::fromHex(tints[index]).value_or(RGBA{224, 96, 126, 1});
}

} // namespace

WebTemplateTile::Look WebTemplateTile::look(std::string_view name) {
    // Names must match exactly. "bug" at position 2 gets index 6; "graduation-cap" at 10 gets 30 %
    // 10 = 0, the first tint again. Inserting a name shifts the tints of those after it.
    for (std::size_t i = 0; i < templateIcons.size(); ++i)
        if (templateIcons[i].first == name) return {templateIcons[i].second, tint(3 * i % tints.size())};
    // An unknown or empty name gets a plain file icon.
    return {WebIcon::fileText, tint(0)};
}

RGBA WebTemplateTile::iconColor(const RGBA& tint, ColorScheme scheme) {
    const auto heading = WebStyles::variable("color-heading");
    // Black stands in when the styles have no heading colour.
    const RGBA mixed = heading ? heading->resolve(scheme) : RGBA{0, 0, 0, 1};
    return tint.oklabMix(mixed, 0.78);
}

ui::View WebTemplateTile::body() const {
    return ui::EnvironmentReader([found = look(name)](const ui::Environment& environment) {
        const ui::Color ink = toUi(iconColor(found.tint, environment.colorScheme));
        const ui::View icon = ui::View(WebIconView(found.icon, iconSize, 1.75, false))
                                  .identifier("template-icon")
                                  .environment([ink](ui::Environment& values) { values.foreground = ink; });
        // The fill uses the tint itself; only the icon uses the mixed ink.
        return ui::ZStack({ui::RoundedRectangle(radius).fill(toUi(found.tint.opacity(0.17))), icon})
            .frame(side, side);
    });
}

} // namespace quorin
