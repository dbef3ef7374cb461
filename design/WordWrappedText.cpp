/*
 * Breaks a text into measured lines and draws each line as its own row. Words are packed greedily
 * while the joined line still fits, and when words remain after the last allowed line, that line
 * is shortened until it fits with an ellipsis. The view does this inside an environment reader
 * because the font source used for measuring comes from the environment. The wrap width is either
 * the view's own or the one the layout offers.
 */
#include "design/WordWrappedText.hpp"

#include "design/QuorinFont.hpp"
#include "ui/Accessibility.hpp"
#include "ui/AdaptiveWidth.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"
#include "ui/TextLayout.hpp"

#include <glib.h>

#include <cmath>

namespace quorin {

namespace {

constexpr std::string_view ellipsis = "…";

// Compares whole clusters, so a carriage return followed by a line feed, being one cluster, equals
// none of the three and does not split.
bool separates(std::string_view cluster) {
    return cluster == " " || cluster == "\n" || cluster == "\t";
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const std::string_view cluster : ui::graphemeClusters(text)) {
        if (separates(cluster)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is built. Runs of separators find the word empty and add nothing.
            word.clear();
        } else {
            word.append(cluster);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Splits a line that was joined with single spaces back into its words. Tabs and other blanks stay
// inside a word, and adjacent spaces yield no empty words.
std::vector<std::string> splitAtSpaces(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        if (space != 0) words.emplace_back(text.substr(0, space));
        // Must leave the loop before the prefix is removed: npos + 1 wraps to 0, which would
        // remove nothing and loop forever.
        if (space == std::string_view::npos) break;
        text.remove_prefix(space + 1);
    }
    return words;
}

std::string joined(const std::vector<std::string>& words, std::size_t count) {
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) line += ' ';
        line += words[i];
    }
    return line;
}

// Space separators and tabs; line breaks stay.
bool blank(std::string_view cluster) {
    // Unicode classes the tab as a control character, not a space separator, so it needs its own
    // test.
    if (cluster == "\t") return true;
    // The GLib decoding below requires valid UTF-8; a cluster of malformed bytes counts as not
    // blank.
    if (!g_utf8_validate(cluster.data(), static_cast<gssize>(cluster.size()), nullptr)) return false;
    // The first test demands a single code point, so a space carrying a combining mark is not
    // blank.
    return g_utf8_next_char(cluster.data()) == cluster.data() + cluster.size() &&
           g_unichar_type(g_utf8_get_char(cluster.data())) == G_UNICODE_SPACE_SEPARATOR;
}

std::string blankTrimmed(std::string_view text) {
    const auto clusters = ui::graphemeClusters(text);
    std::size_t first = 0;
    std::size_t last = clusters.size();
    while (first < last && blank(clusters[first]))
        ++first;
    while (last > first && blank(clusters[last - 1]))
        --last;
    std::string trimmed;
    for (std::size_t i = first; i < last; ++i)
        trimmed.append(clusters[i]);
    return trimmed;
}

// Cuts a whole cluster rather than a byte, so a letter goes together with its combining accents
// and no UTF-8 sequence is split.
std::string withoutLastCluster(std::string_view text) {
    const auto clusters = ui::graphemeClusters(text);
    if (clusters.empty()) return {};
    return std::string(text.substr(0, text.size() - clusters.back().size()));
}

// Keeps references to the source and the font, so both must outlive it; lines() uses it only as a
// local.
class Measure {
  public:
    Measure(const ui::FontSource& source, const ui::Font& font, double tracking, double width)
        : source(source), font(font), tracking(tracking), width(width) {}

    bool fits(std::string_view text) const { return width >= ui::measureWidth(source, font, tracking, text); }

    enum class Mode { word, lastLine };

    // Word mode returns a fitting text whole, while lastLine mode always ends in an ellipsis,
    // since it is used when words were left out. Whole words are dropped from the end first, then
    // clusters of the one word left. With room for 10 equally wide characters, "red green blue…"
    // loses its mark, fails at 15, drops "blue" and returns "red green…" at exactly 10.
    std::string shortened(std::string text, Mode mode) const {
        if (mode == Mode::word) {
            if (fits(text)) return text;
        } else if (text.ends_with(ellipsis)) {
            text.resize(text.size() - ellipsis.size());
        }
        std::vector<std::string> words = splitAtSpaces(text);
        while (words.size() > 1) {
            const std::string candidate = joined(words, words.size()) + std::string(ellipsis);
            if (fits(candidate)) return candidate;
            words.pop_back();
        }
        std::string word = words.empty() ? std::string() : words.front();
        while (!word.empty()) {
            // Trims blanks such as a no-break space, which does not split words, so the ellipsis
            // never follows one directly.
            const std::string candidate = blankTrimmed(word) + std::string(ellipsis);
            if (fits(candidate)) return candidate;
            word = withoutLastCluster(word);
        }
        // Reached when no cluster fits beside the ellipsis; it is returned unmeasured, so the
        // result is never empty.
        return std::string(ellipsis);
    }

  private:
    const ui::FontSource& source;
    const ui::Font& font;
    double tracking;
    double width;
};

} // namespace

std::vector<std::string> WordWrap::lines(std::string_view text, const ui::FontSource& source,
                                         const ui::Font& font, double tracking, double width, int maxLines) {
    const std::vector<std::string> words = splitWords(text);
    if (words.empty() || maxLines <= 0) return {};
    // Written as a negation so that a NaN width, for which every comparison is false, lands here
    // too.
    if (!(width > 0) || !std::isfinite(width)) return {joined(words, words.size())};
    const Measure measure(source, font, tracking, width);
    const auto limit = static_cast<std::size_t>(maxLines);
    std::vector<std::string> lines;
    std::string current;
    std::size_t next = 0;
    while (next < words.size()) {
        const std::string candidate = current.empty() ? words[next] : current + ' ' + words[next];
        if (measure.fits(candidate)) {
            current = candidate;
            ++next;
        } else if (current.empty()) {
            // A word too wide for an empty line ends the wrapping: it is cut, and later words are
            // not placed even if lines remain.
            lines.push_back(measure.shortened(words[next], Measure::Mode::word));
            return lines;
        } else {
            // `next` does not advance here, so the word that did not fit is tried again at the
            // start of the next line.
            lines.push_back(std::move(current));
            current.clear();
            if (lines.size() >= limit) break;
        }
    }
    const bool leftOver = !current.empty() && lines.size() >= limit;
    if (!current.empty() && lines.size() < limit) lines.push_back(std::move(current));
    // For "one two three" with one line and room for 8 equal characters, the loop stops with "one
    // two" stored and `next` at 2; the ellipsis makes it 8 wide, which still fits.
    if ((next < words.size() || leftOver) && !lines.empty()) {
        std::string last = std::move(lines.back()) + std::string(ellipsis);
        lines.back() = measure.shortened(std::move(last), Measure::Mode::lastLine);
    }
    return lines;
}

namespace {

ui::View wrapped(const WordWrappedText& self, double wrapWidth) {
    return ui::EnvironmentReader([self, wrapWidth](const ui::Environment& environment) {
        const ui::Font font = QuorinFonts::font(self.family, self.size, self.weight, false);
        const std::shared_ptr<ui::FontSource> source = ui::fontSource(environment);
        std::vector<ui::View> rows;
        for (std::string& line :
             WordWrap::lines(self.text, *source, font, self.tracking, wrapWidth, self.maxLines))
            rows.push_back(ui::Text(std::move(line))
                               .lineLimit(1)
                               .environment([font, tracking = self.tracking](ui::Environment& values) {
                                   // The row is pinned to the font and tracking just used for
                                   // measuring. Inherited line height, spacing and upper-casing
                                   // are cleared, since capitals, for one, could make a line wider
                                   // than its measured width.
                                   values.font = font;
                                   values.tracking = tracking;
                                   values.lineHeight.reset();
                                   values.lineSpacing = 0;
                                   values.upperCase = false;
                               })
                               .frame(std::nullopt, self.size * self.lineHeight));
        ui::Accessibility element;
        // The label takes the full text, so words hidden by the ellipsis are still read out.
        element.label = self.text;
        const ui::View stack = ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0);
        // A width that wraps nothing frames nothing either.
        const bool framed = std::isfinite(wrapWidth) && wrapWidth >= 0;
        return ui::accessibilityElement(
            framed ? stack.frame(wrapWidth, std::nullopt, ui::Alignment::leading()) : stack,
            std::move(element));
    });
}

} // namespace

ui::View WordWrappedText::body() const {
    // An explicit width wraps directly; otherwise the wrapping is run for the width offered. The
    // callback holds its own copy of the view, so it does not depend on this object staying alive.
    if (width) return wrapped(*this, *width);
    return ui::AdaptiveWidth("wordWrappedText",
                             [self = *this](double offered) { return wrapped(self, offered); });
}

} // namespace quorin
