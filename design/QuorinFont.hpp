#pragma once
// The native screens' fonts: registering the bundled faces once per process, a family's font by
// size, named weight and slant, and the text-style modifier.
#include "design/FontFaces.hpp"
#include "design/TextStyles.hpp"
#include "ui/Font.hpp"
#include "ui/View.hpp"

namespace quorin {

namespace QuorinFonts {

// Registers the bundled faces for this process at most once and returns that result: true when
// a font folder was found and listed. The folder is looked for where the program is installed,
// then in the build's own font folder; without one, the system faces serve.
bool registerFonts();

// Starts finding and scanning the bundled faces on a thread of their own, so that registerFonts
// only has to take them in; for the program's start, well before the first native text.
void prepareFonts();

// At the fixed size; rounded is the system face.
ui::Font font(FontFamily family, double size, FontWeight weight, bool italic);

} // namespace QuorinFonts

// The style's family upright at its weight and size.
ui::Font font(TextStyle style);

// Under a native chrome without brand text (mono excepted) the chrome's font for the style and
// nothing else; otherwise the style's font scaled by the environment's text scale, its tracking
// times that scale, and its case: upper for caps, none for every other style (which lifts an
// upper case set further out).
ui::View quorinFont(const ui::View& view, TextStyle style);

} // namespace quorin
