#pragma once
// What every view of the menu-bar note's panel draws with: colours by web variable name with a
// fixed system colour beside each, the panel's fonts, and its icons.
#include "design/FontFaces.hpp"
#include "design/WebIcon.hpp"
#include "ui/Color.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/View.hpp"

#include <string_view>

namespace quorin::menunote {

// The variable's light or dark value; a name the table lacks gives the fallback.
ui::Color panelCssColor(std::string_view name, ui::ColorScheme scheme, ui::Color fallback);

// The desktop colours the panel falls back on, in the scheme.
ui::Color systemPrimary(ui::ColorScheme scheme);
ui::Color systemSecondary(ui::ColorScheme scheme);
ui::Color textBackground(ui::ColorScheme scheme);
ui::Color windowBackground(ui::ColorScheme scheme);
// The web interface's accent stands in for the desktop's, which GNOME does not offer.
ui::Color accentColor(ui::ColorScheme scheme);

// The view's text in the ui or display family at a fixed size, upright.
ui::View panelFont(const ui::View& view, FontFamily family, double size, FontWeight weight);
// The view and its icons in that colour.
ui::View inked(const ui::View& view, ui::Color color);

// An icon of size x size points stroked 1.25 points wide in the surrounding ink; hidden from
// assistive technology, since the controls around it carry the labels.
ui::View QNIcon(WebIcon icon, double size);

} // namespace quorin::menunote
