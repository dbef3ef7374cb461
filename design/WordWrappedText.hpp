#pragma once
// A short text (a card title) broken into lines by our own measured word wrap rather than the
// toolkit's, so that the lines, their number and where the ellipsis falls are decided here:
// greedy by words, at most a given number of lines, a word too wide for a line cut with "…",
// and an overflowing text ending its last line with "…". Each line is drawn on its own.
#include "design/FontFaces.hpp"
#include "ui/Font.hpp"
#include "ui/FontSource.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

namespace WordWrap {

// Words split at spaces, line feeds and tabs (whole user-perceived characters, so a carriage
// return stays inside its word); no words or no lines give nothing; a width that is not a
// positive finite number gives the words joined by single spaces, unmeasured. A string fits
// when its width with the tracking after each character is at most `width`.
std::vector<std::string> lines(std::string_view text, const ui::FontSource& source, const ui::Font& font,
                               double tracking, double width, int maxLines);

} // namespace WordWrap

struct WordWrappedText {
    // The tracking is trackingEm × size; there are no defaults.
    WordWrappedText(std::string text, FontFamily family, double size, FontWeight weight, int maxLines,
                    double lineHeight, double trackingEm, std::optional<double> width)
        : text(std::move(text)), family(family), size(size), weight(weight), maxLines(maxLines),
          lineHeight(lineHeight), tracking(trackingEm * size), width(width) {}

    std::string text;
    FontFamily family;
    double size;
    FontWeight weight;
    int maxLines;
    // A multiple of the size.
    double lineHeight;
    // Points after each character.
    double tracking;
    // The width wrapped to; one that is not a positive finite number wraps nothing. Absent: the
    // width the view is offered, once it is laid out (before that, 1 point: a lone "…").
    std::optional<double> width;

    // The lines as rows of size × lineHeight, leading-aligned, framed to the width; read as one
    // element labelled with the whole text.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
