#pragma once
// The cards' own line breaking, so that titles and excerpts break where the web page breaks
// them: spaces collapsed, paragraphs kept, a clamp that ends in "…", and pretty paragraphs
// through the shared wrapping memo.
#include "design/WebText.hpp"
#include "ui/FontSource.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Runs of U+0020 inside each line become one and those at its ends go; line feeds, blank
// lines, tabs and other white space stay.
std::string collapsedLineSpaces(std::string_view text);

// At most maxLines lines, each paragraph broken as the phone breaks it (pretty, last line
// weighted 0.6), a blank paragraph as one " "; when more lines exist, "…" ends the last one.
// No lines for a width or a limit that is not above 0.
std::vector<std::string> clampedWrappedLines(std::string_view text, WebFontFamily family, int maxLines,
                                             double size, double weight, double letterSpacing, double width,
                                             const ui::FontSource& source);

// Every line of every paragraph, pretty with the last line at 0.85, remembered in the shared
// memo; a blank paragraph is one empty line. A width not above 0 gives the text untouched.
std::vector<std::string> prettyParagraphLines(std::string_view text, const WebTextStyle& style, double width,
                                              const ui::FontSource& source);

} // namespace quorin
