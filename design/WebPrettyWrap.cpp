/*
 * Breaks plain text into lines by greedy, balanced or pretty rules, using nothing but the widths
 * of its pieces. Text is cut at spaces and inner hyphens, Measured holds each piece's width, and
 * the rules pick ranges of pieces that are joined back into strings. The overloads taking a style
 * supply a measure that goes through the shared Memo, which keeps piece widths for all three rules
 * and finished lines for the pretty one alone.
 */
#include "design/WebPrettyWrap.hpp"

#include "design/WebTextView.hpp"
#include "ui/TextLayout.hpp"

#include <glib.h>

#include <cmath>
#include <limits>

namespace quorin::WebPrettyWrap {

namespace {

// Widths are sums of doubles, so a line that fits exactly may come out a hair too wide; the slack
// lets it pass. The greedy and pretty rules must share it, as pretty relies on the greedy line
// count being reachable.
constexpr double fitSlack = 0.01;

bool isLetter(const char* at) {
    return g_unichar_isalpha(g_utf8_get_char(at)) != 0;
}

// Cuts after a hyphen that has a letter on both sides: "well-known" gives "well-" without a space
// and "known" with one, while "3-4" and "-x" stay whole. The last piece is added even for an empty
// word. GLib's character calls expect valid UTF-8.
void cutWord(std::string_view word, std::vector<Piece>& out) {
    // Offsets of the word's characters, so neighbours can be looked at.
    std::vector<std::size_t> starts;
    for (const char* at = word.data(); at < word.data() + word.size(); at = g_utf8_next_char(at))
        starts.push_back(static_cast<std::size_t>(at - word.data()));
    std::size_t pieceStart = 0;
    for (std::size_t i = 1; i + 1 < starts.size(); ++i) {
        if (word[starts[i]] != '-') continue;
        if (!isLetter(word.data() + starts[i - 1]) || !isLetter(word.data() + starts[i + 1])) continue;
        out.push_back({word.substr(pieceStart, starts[i] + 1 - pieceStart), false});
        pieceStart = starts[i] + 1;
    }
    out.push_back({word.substr(pieceStart), true});
}

struct Measured {
    std::vector<Piece> pieces;
    std::vector<double> widths;
    double space = 0;

    Measured(std::string_view text, const Measure& measure) : pieces(WebPrettyWrap::pieces(text)) {
        space = measure(" ");
        widths.reserve(pieces.size());
        for (const Piece& piece : pieces)
            widths.push_back(measure(piece.text));
    }

    // The last piece of the text is also marked as followed by a space, so this is asked only when
    // another piece stands after it on the same line.
    double gapAfter(std::size_t index) const { return pieces[index].space ? space : 0; }

    std::string join(std::size_t first, std::size_t last) const {
        std::string text;
        for (std::size_t i = first; i <= last; ++i) {
            text += pieces[i].text;
            if (i < last && pieces[i].space) text += ' ';
        }
        return text;
    }

    // Each line's first and last piece, taking as many pieces as fit.
    std::vector<std::pair<std::size_t, std::size_t>> greedyRanges(double width) const {
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        std::size_t start = 0;
        double running = widths[0];
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const double next = running + gapAfter(i - 1) + widths[i];
            if (next <= width + fitSlack) {
                running = next;
                continue;
            }
            ranges.emplace_back(start, i - 1);
            start = i;
            running = widths[i];
        }
        ranges.emplace_back(start, pieces.size() - 1);
        return ranges;
    }

    std::vector<std::string> texts(const std::vector<std::pair<std::size_t, std::size_t>>& ranges) const {
        std::vector<std::string> lines;
        lines.reserve(ranges.size());
        for (const auto& [first, last] : ranges)
            lines.push_back(join(first, last));
        return lines;
    }
};

// Multiplying before each mix makes the order count, so size 16 with leading 20 hashes apart from
// size 20 with leading 16.
std::size_t hashStyle(const WebTextStyle& style) {
    std::size_t seed = std::hash<int>()(static_cast<int>(style.family));
    for (double value : {style.size, style.leading, style.weight, style.letterSpacing})
        seed = seed * 1000003u ^ std::hash<double>()(value);
    return seed;
}

} // namespace

// Two spaces in a row give an empty piece between them, so joining restores both unless the line
// breaks there. Only the space character separates words.
std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    std::size_t wordStart = 0;
    while (true) {
        const std::size_t space = text.find(' ', wordStart);
        const std::string_view word = text.substr(
            wordStart, space == std::string_view::npos ? std::string_view::npos : space - wordStart);
        cutWord(word, out);
        if (space == std::string_view::npos) break;
        wordStart = space + 1;
    }
    return out;
}

std::vector<std::string> greedy(std::string_view text, double width, const Measure& measure) {
    const Measured measured(text, measure);
    return measured.texts(measured.greedyRanges(width));
}

// Finds by halving the narrowest width, to within 0.5, that needs no more lines than the full
// width does. Greedy breaking at that width evens the lines out.
std::vector<std::string> balanced(std::string_view text, double width, const Measure& measure) {
    const Measured measured(text, measure);
    const std::size_t count = measured.greedyRanges(width).size();
    if (count <= 1) return {std::string(text)};
    double lower = 1;
    double upper = width;
    while (upper - lower > 0.5) {
        const double middle = (lower + upper) / 2;
        if (measured.greedyRanges(middle).size() <= count)
            upper = middle;
        else
            lower = middle;
    }
    // `upper` has kept to the line count at every step, whereas `lower` may need one line more, so
    // only `upper` can be used.
    return measured.texts(measured.greedyRanges(upper));
}

// Keeps the greedy line count but chooses the breaks of least total cost. Take width 100, lastLine
// 0.5, space 5 and words of 45, 25, 15 and 15. Greedy lines of 95 and 15 cost 25 + 1225 = 1250;
// lines of 75 and 35 cost 625 + 225 = 850 and win.
std::vector<std::string> pretty(std::string_view text, double width, double lastLine,
                                const Measure& measure) {
    if (width <= 0 || pieces(text).size() <= 1) return {std::string(text)};
    const Measured measured(text, measure);
    const std::size_t lineCount = measured.greedyRanges(width).size();
    if (lineCount == 1) return {std::string(text)};

    const std::size_t n = measured.pieces.size();
    const double infinity = std::numeric_limits<double>::infinity();
    const double target = lastLine * width;
    // cost[k][m]: the least cost of the first k pieces in m lines; start[k][m] its last line's start.
    std::vector<std::vector<double>> cost(n + 1, std::vector<double>(lineCount + 1, infinity));
    std::vector<std::vector<std::size_t>> start(n + 1, std::vector<std::size_t>(lineCount + 1, 0));
    // Only zero pieces in zero lines is a valid beginning, so every finite cost covers all pieces
    // from the first, with at least one on each line.
    cost[0][0] = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        for (std::size_t m = 1; m <= lineCount; ++m) {
            double lineWidth = 0;
            // The last line grows backwards from piece k - 1. That piece adds no gap, since the
            // space at a break isn't drawn.
            for (std::size_t s = k; s-- > 0;) {
                lineWidth =
                    s == k - 1 ? measured.widths[s] : lineWidth + measured.widths[s] + measured.gapAfter(s);
                if (lineWidth > width + fitSlack) break;
                // Skips this start but goes on, because an earlier one may still fill m - 1 lines.
                if (cost[s][m - 1] == infinity) continue;
                double lineCost = (width - lineWidth) * (width - lineWidth);
                // The last line pays only for falling short of the target; any length beyond it is
                // free.
                if (k == n) lineCost = lineWidth < target ? (target - lineWidth) * (target - lineWidth) : 0;
                const double candidate = cost[s][m - 1] + lineCost;
                // On a tie the first candidate stays, the one with the fewest pieces on its last
                // line.
                if (candidate < cost[k][m]) {
                    cost[k][m] = candidate;
                    start[k][m] = s;
                }
            }
        }
    }
    // Reached when a single piece is wider than the width, as no line can then hold it; the text
    // comes back unbroken.
    if (cost[n][lineCount] == infinity) return {std::string(text)};

    std::vector<std::pair<std::size_t, std::size_t>> ranges(lineCount);
    std::size_t end = n;
    // Walks back from the last line: `end` is one past the line's last piece, and each line's
    // start becomes the end of the line before it.
    for (std::size_t m = lineCount; m >= 1; --m) {
        const std::size_t first = start[end][m];
        ranges[m - 1] = {first, end - 1};
        end = first;
    }
    return measured.texts(ranges);
}

Memo& Memo::shared() {
    static Memo memo;
    return memo;
}

std::size_t Memo::Hash::operator()(const WidthKey& key) const {
    return std::hash<std::string>()(key.text) ^ (hashStyle(key.style) * 31u);
}

std::size_t Memo::Hash::operator()(const LinesKey& key) const {
    std::size_t seed = std::hash<std::string>()(key.text) ^ (hashStyle(key.style) * 31u);
    seed = seed * 1000003u ^ std::hash<double>()(key.width);
    return seed * 1000003u ^ std::hash<double>()(key.lastLine);
}

std::optional<double> Memo::width(std::string_view text, const WebTextStyle& style) const {
    std::lock_guard guard(lock);
    const auto found = widths.find(WidthKey{std::string(text), style, style.family});
    if (found == widths.end()) return std::nullopt;
    // Returns a copy made under the lock, so a later clear can't pull it away from the caller.
    return found->second;
}

void Memo::storeWidth(std::string_view text, const WebTextStyle& style, double width) {
    std::lock_guard guard(lock);
    // The whole map is dropped once it has grown past the limit, so no order of use has to be
    // kept; dropped widths are simply measured again.
    if (widths.size() > widthLimit) widths.clear();
    widths.insert_or_assign(WidthKey{std::string(text), style, style.family}, width);
}

std::optional<std::vector<std::string>> Memo::wrapped(std::string_view text, const WebTextStyle& style,
                                                      double width, double lastLine) const {
    std::lock_guard guard(lock);
    const auto found = wrappedLines.find(LinesKey{std::string(text), style, style.family, width, lastLine});
    if (found == wrappedLines.end()) return std::nullopt;
    return found->second;
}

void Memo::storeWrapped(std::string_view text, const WebTextStyle& style, double width, double lastLine,
                        std::vector<std::string> lines) {
    std::lock_guard guard(lock);
    if (wrappedLines.size() > wrappedLimit) wrappedLines.clear();
    wrappedLines.insert_or_assign(LinesKey{std::string(text), style, style.family, width, lastLine},
                                  std::move(lines));
}

std::size_t Memo::widthCount() const {
    std::lock_guard guard(lock);
    return widths.size();
}

std::size_t Memo::wrappedCount() const {
    std::lock_guard guard(lock);
    return wrappedLines.size();
}

double width(std::string_view text, const WebTextStyle& style, const ui::FontSource& source) {
    Memo& memo = Memo::shared();
    // The lock isn't held between lookup and store. Two threads may measure the same text, and the
    // later store then replaces the earlier one.
    if (const auto known = memo.width(text, style)) return *known;
    const double measured = ui::measureWidth(source, font(style), style.letterSpacing, text);
    memo.storeWidth(text, style, measured);
    return measured;
}

namespace {
// Holds references, so the style and the source must outlive the measure; the callers below use it
// up within a single call.
Measure measureIn(const WebTextStyle& style, const ui::FontSource& source) {
    return [&style, &source](std::string_view text) { return WebPrettyWrap::width(text, style, source); };
}
} // namespace

std::vector<std::string> lines(std::string_view text, const WebTextStyle& style, double width,
                               double lastLine, const ui::FontSource& source) {
    Memo& memo = Memo::shared();
    if (auto known = memo.wrapped(text, style, width, lastLine)) return std::move(*known);
    // Runs without the memo's lock, because measuring goes back into the memo for each piece.
    std::vector<std::string> result = pretty(text, width, lastLine, measureIn(style, source));
    memo.storeWrapped(text, style, width, lastLine, result);
    return result;
}

// Only the piece widths are remembered here; the search for the width runs again on each call.
std::vector<std::string> balanced(std::string_view text, const WebTextStyle& style, double width,
                                  const ui::FontSource& source) {
    return balanced(text, width, measureIn(style, source));
}

std::vector<std::string> greedy(std::string_view text, const WebTextStyle& style, double width,
                                const ui::FontSource& source) {
    return greedy(text, width, measureIn(style, source));
}

} // namespace quorin::WebPrettyWrap
