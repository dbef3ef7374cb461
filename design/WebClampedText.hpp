#pragma once
// Short web-styled text (card titles, names) in a fixed width and a line limit, broken where the
// browser breaks it and ending in an ellipsis when it does not fit, optionally balanced. Under a
// native chrome without brand text, plain styles draw as native text instead.
#include "design/WebText.hpp"
#include "ui/Alignment.hpp"
#include "ui/FontSource.hpp"
#include "ui/View.hpp"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr int unlimitedLines = std::numeric_limits<int>::max();

// The text broken at the width, each line trimmed of spaces and tabs; after limit − 1 lines
// the rest, trimmed, is the last line. An empty text or a width of 0 or less is its own line.
std::vector<std::string> typesetterLines(std::string_view text, const WebTextStyle& style, int maxLines,
                                         double width, const ui::FontSource& source);
// The widest word set on one line; 1 without a word.
double widestWordWidth(std::string_view text, const WebTextStyle& style, const ui::FontSource& source);
// The narrowest width, within half a point, that keeps the line count of the full width, when
// that count is 2 up to the limit; otherwise the plain lines.
std::vector<std::string> balancedLines(std::string_view text, const WebTextStyle& style, int maxLines,
                                       double width, const ui::FontSource& source);

// A single unbroken word takes one line whatever the limit.
int effectiveLineLimit(std::string_view text, int maxLines);
// The line cache's key: the exact style values, so two styles never share lines.
std::string clampKey(bool balance, int limit, double width, const WebTextStyle& style, std::string_view text);
// Through a process-wide cache of 2,000 entries, safe from any thread. Balanced text that needs
// more lines than the limit keeps the first lines with "…" on the last.
std::vector<std::string> clampedLines(std::string_view text, const WebTextStyle& style, int maxLines,
                                      double width, bool balance, const ui::FontSource& source);

ui::View WebClampedText(std::string text, const WebTextStyle& style, int maxLines, double width,
                        ui::HorizontalAlignment alignment, bool balance);

} // namespace quorin
