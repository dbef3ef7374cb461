/*
 * Splits styled runs into lines, ending them only at certain characters. A Breaker cuts the runs
 * into grapheme clusters, lists the indices after which a line may end, and picks among them
 * greedily or by least total cost. Both ways build and measure lines through the same trimming
 * step, so a line is measured exactly as it is returned. The overload that takes a style supplies
 * the measuring callback from font widths, which a second memo keeps for the whole process.
 */
#include "design/WebLineBreaker.hpp"

#include "design/WebTextView.hpp"
#include "ui/TextLayout.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace quorin::WebLineBreaker {

namespace {

constexpr double fitSlack = 0.01;
// Has to be finite. With infinity, consider() would reject a piece too wide for any line, its back
// entry would stay 0, and everything before it would join it on one line.
constexpr double overflowCost = 1'000'000;

struct Character {
    std::string_view text;
    std::size_t run;
};

class Breaker {
  public:
    Breaker(const std::vector<WebRun>& runs, double width, const Measure& measure)
        : runs(runs), width(width), measure(measure) {
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (std::string_view cluster : ui::graphemeClusters(runs[r].text))
                characters.push_back({cluster, r});
        // Stops one short because the last character is added below whatever it is. That keeps the
        // indices unique and lets a text without spaces or hyphens still end.
        for (std::size_t i = 0; i + 1 < characters.size(); ++i) {
            const std::string_view c = characters[i].text;
            const bool space =
                c == " " &&
                !(i > 0 && (characters[i - 1].text == "\u203A" || characters[i - 1].text == "\u2039"));
            if (space || c == "-" || c == "\u2010") opportunities.push_back(i);
        }
        if (!characters.empty()) opportunities.push_back(characters.size() - 1);
    }

    // Remembers the furthest opportunity that fits and closes the line there once the next one
    // does not. With one unit per character and width 6, "aaa bb cc ddddd" gives "aaa bb", "cc",
    // "ddddd".
    std::vector<WebLine> greedy() {
        std::vector<WebLine> out;
        if (characters.empty()) return out;
        constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
        std::size_t start = 0;
        std::size_t fitted = none;
        for (std::size_t end : opportunities) {
            if (fits(start, end)) {
                fitted = end;
                continue;
            }
            // Not even the shortest piece fits, so it becomes an overlong line of its own instead
            // of being split.
            if (fitted == none) {
                out.push_back(line(start, end));
                start = end + 1;
                continue;
            }
            out.push_back(line(start, fitted));
            start = fitted + 1;
            fitted = none;
            // The opportunity that overflowed the closed line is not placed yet, so it is tried
            // again from the new start.
            if (fits(start, end)) {
                fitted = end;
            } else {
                out.push_back(line(start, end));
                start = end + 1;
            }
        }
        if (start < characters.size()) out.push_back(line(start, opportunities.back()));
        return out;
    }

    // Finds the breaks with the least sum of squared leftover widths, the last line's share scaled
    // by lastFactor. For "aaa bb cc ddddd" at width 6 and factor 1, the greedy lines cost 0 + 16 +
    // 1 = 17, while "aaa", "bb cc", "ddddd" cost 9 + 1 + 1 = 11 and win.
    std::vector<WebLine> optimal(double lastFactor) {
        std::vector<WebLine> out;
        if (characters.empty()) return out;
        const std::size_t n = opportunities.size();
        std::vector<double> cost(n, std::numeric_limits<double>::infinity());
        // Index of the previous opportunity plus one; 0 is the paragraph start.
        std::vector<std::size_t> back(n, 0);
        for (std::size_t at = 0; at < n; ++at) {
            for (std::size_t before = at + 1; before-- > 0;) {
                // before is P + 1: 0 stands for the paragraph start.
                const std::size_t start = before == 0 ? 0 : opportunities[before - 1] + 1;
                const double previous = before == 0 ? 0 : cost[before - 1];
                const double lineWidth = widthOf(start, opportunities[at]);
                // Starts are tried from the latest to the earliest, so the remaining lines are
                // longer still and are taken not to fit. Overflow is accepted only for the
                // shortest line.
                if (lineWidth > width + fitSlack) {
                    if (before == at) consider(cost[at], back[at], previous + overflowCost, before);
                    break;
                }
                double lineCost = (width - lineWidth) * (width - lineWidth);
                if (at == n - 1) lineCost *= lastFactor;
                consider(cost[at], back[at], previous + lineCost, before);
            }
        }
        std::vector<std::size_t> ends;
        // Walks the chosen breaks from the end. In the example above back[3] is 3, back[2] is 1
        // and back[0] is 0, so ends receives 3, 2, 0 and is read in reverse below.
        for (std::size_t at = n; at > 0; at = back[at - 1])
            ends.push_back(at - 1);
        std::size_t start = 0;
        for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
            out.push_back(line(start, opportunities[*end]));
            start = opportunities[*end] + 1;
        }
        return out;
    }

  private:
    static void consider(double& cost, std::size_t& back, double candidate, std::size_t before) {
        if (candidate < cost) {
            cost = candidate;
            back = before;
        }
    }

    // Drops trailing spaces, so a space at a break neither counts towards the width nor shows in
    // the result; a span of spaces alone gives a line without runs.
    WebLine line(std::size_t start, std::size_t end) const {
        std::size_t last = end + 1;
        while (last > start && characters[last - 1].text == " ")
            --last;
        WebLine out;
        // A run's characters are views into its text, one after the other.
        for (std::size_t i = start; i < last;) {
            std::size_t j = i + 1;
            while (j < last && characters[j].run == characters[i].run)
                ++j;
            const WebRun& source = runs[characters[i].run];
            const char* begin = characters[i].text.data();
            const char* end = characters[j - 1].text.data() + characters[j - 1].text.size();
            out.emplace_back(std::string(begin, end), source.weight, source.color);
            i = j;
        }
        return out;
    }

    double widthOf(std::size_t start, std::size_t end) {
        const std::uint64_t key = static_cast<std::uint64_t>(start) * 100000 + end;
        const auto known = widths.find(key);
        if (known != widths.end()) return known->second;
        const double measured = measure(line(start, end));
        widths.emplace(key, measured);
        return measured;
    }

    bool fits(std::size_t start, std::size_t end) { return widthOf(start, end) <= width + fitSlack; }

    const std::vector<WebRun>& runs;
    double width;
    const Measure& measure;
    std::vector<Character> characters;
    std::vector<std::size_t> opportunities;
    std::unordered_map<std::uint64_t, double> widths;
};

} // namespace

std::vector<WebLine> lines(const std::vector<WebRun>& runs, double width, WebTextWrap wrap,
                           const Measure& measure) {
    Breaker breaker(runs, width, measure);
    switch (wrap.kind) {
    case WebTextWrap::Kind::greedy:
        return breaker.greedy();
    case WebTextWrap::Kind::prettyLastWeighted: {
        std::vector<WebLine> greedy = breaker.greedy();
        // One or two greedy lines stay as they are; only longer paragraphs are fitted again with
        // the weighted last line.
        if (greedy.size() < 3) return greedy;
        return breaker.optimal(wrap.factor);
    }
    case WebTextWrap::Kind::prettyAllLastWeighted:
        return breaker.optimal(wrap.factor);
    case WebTextWrap::Kind::pretty:
    case WebTextWrap::Kind::balance:
        break;
    }
    return breaker.optimal(1);
}

namespace {

// Line widths kept across calls: laying a paragraph out again, or at another width, measures
// mostly lines it measured before. Emptied whole past its limit.
class WidthMemo {
  public:
    static constexpr std::size_t limit = 20000;

    static WidthMemo& shared() {
        static WidthMemo memo;
        return memo;
    }
    WidthMemo() { widths.reserve(limit); }
    std::optional<double> find(const std::string& key) {
        std::lock_guard guard(lock);
        const auto found = widths.find(key);
        return found == widths.end() ? std::nullopt : std::optional(found->second);
    }
    void store(std::string key, double width) {
        std::lock_guard guard(lock);
        if (widths.size() >= limit) widths.clear();
        widths.emplace(std::move(key), width);
    }

  private:
    std::mutex lock;
    std::unordered_map<std::string, double> widths;
};

// Everything a line's width depends on, as bytes: the source, the style's face numbers, and each
// run's weight and text.
std::string memoKey(const std::vector<WebRun>& runs, const WebTextStyle& style,
                    const ui::FontSource& source) {
    std::string key;
    const auto append = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(&source);
    append(style.family);
    append(style.size);
    append(style.weight);
    append(style.letterSpacing);
    for (const WebRun& run : runs) {
        // An absent weight is written as the style's, so it shares an entry with a run that states
        // that weight. The length before the text marks where each run ends.
        append(run.weight.value_or(style.weight));
        append(run.text.size());
        key += run.text;
    }
    return key;
}

double measured(const std::vector<WebRun>& runs, const WebTextStyle& style, const ui::FontSource& source) {
    double total = 0;
    for (const WebRun& run : runs) {
        const ui::Font face =
            WebFont::font(style.family, style.size, run.weight.value_or(style.weight), false);
        total += ui::measureWidth(source, face, style.letterSpacing, run.text);
    }
    return total;
}

} // namespace

double width(const std::vector<WebRun>& runs, const WebTextStyle& style, const ui::FontSource& source) {
    // A number that compares with nothing would find any entry.
    if (!std::isfinite(style.size) || !std::isfinite(style.weight) || !std::isfinite(style.letterSpacing))
        return measured(runs, style, source);
    std::string key = memoKey(runs, style, source);
    WidthMemo& memo = WidthMemo::shared();
    if (const auto known = memo.find(key)) return *known;
    // Measured without holding the memo's lock: two threads may both measure the same line, and
    // the first stored width stays.
    const double total = measured(runs, style, source);
    memo.store(std::move(key), total);
    return total;
}

std::vector<WebLine> lines(const std::vector<WebRun>& runs, const WebTextStyle& style, double width,
                           WebTextWrap wrap, const ui::FontSource& source) {
    const Measure measure = [&style, &source](const std::vector<WebRun>& line) {
        // Qualified because the parameter width hides the function of that name.
        return WebLineBreaker::width(line, style, source);
    };
    return lines(runs, width, wrap, measure);
}

} // namespace quorin::WebLineBreaker
