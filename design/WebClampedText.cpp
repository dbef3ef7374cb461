/*
 * Breaks short text into lines with the web line breaker, limits their number and stacks them as
 * separate one-line texts. WebClampedText asks clampedLines for the lines, which looks in a shared
 * cache first and otherwise calls typesetterLines or balancedLines. Both rest on breakLines, and
 * balancing calls it repeatedly while it searches for a width. The ellipsis has two sources:
 * balanced text that overflows gets it in the string, while plain text keeps its whole remainder
 * in the last line and leaves the cut to the view.
 */
#include "design/WebClampedText.hpp"

#include "design/NativeChrome.hpp"
#include "design/ShortestNumber.hpp"
#include "design/WebLineBreaker.hpp"
#include "design/WebTextView.hpp"
#include "ui/CostCache.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

#include <algorithm>

namespace quorin {
namespace {

// The result is a view into the argument, so the argument's characters must outlive it. Line
// breaks are not trimmed.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Any Unicode white space: the ASCII ones, NEL, NBSP, the spaces of U+1680, U+2000–U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool hasWhitespace(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The byte is made unsigned because a signed char would be negative and never equal 0xC2
        // or the other lead bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (isSpace(char(c))) return true;
        // Gives 0 past the end, so a sequence cut short at the end of the text matches nothing.
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
        };
        if (c == 0xC2 && (next(1) == 0x85 || next(1) == 0xA0)) return true;
        if (c == 0xE1 && next(1) == 0x9A && next(2) == 0x80) return true;
        if (c == 0xE2 && next(1) == 0x80 &&
            ((next(2) >= 0x80 && next(2) <= 0x8A) || next(2) == 0xA8 || next(2) == 0xA9 || next(2) == 0xAF))
            return true;
        if (c == 0xE2 && next(1) == 0x81 && next(2) == 0x9F) return true;
        if (c == 0xE3 && next(1) == 0x80 && next(2) == 0x80) return true;
    }
    return false;
}

// A line may come back as several runs, so their texts are joined before trimming.
std::vector<std::string> breakLines(std::string_view text, const WebTextStyle& style, double width,
                                    const ui::FontSource& source) {
    std::vector<std::string> out;
    const auto lines =
        WebLineBreaker::lines({WebRun(std::string(text))}, style, width, WebTextWrap::greedy(), source);
    for (const WebLine& line : lines) {
        std::string joined;
        for (const WebRun& run : line)
            joined += run.text;
        out.emplace_back(trimmed(joined));
    }
    return out;
}

// Reports at least one line, so a blank text still counts as a row.
int lineCount(std::string_view text, const WebTextStyle& style, double width, const ui::FontSource& source) {
    if (text.empty() || !(width > 0)) return 1;
    return int(std::max<std::size_t>(breakLines(text, style, width, source).size(), 1));
}

ui::CostCache<std::string, std::vector<std::string>>& lineCache() {
    // Created on first use and never deleted, so it stays valid for code that runs while the
    // process shuts down.
    static auto* const cache = new ui::CostCache<std::string, std::vector<std::string>>(0, 2000);
    return *cache;
}

} // namespace

std::vector<std::string> typesetterLines(std::string_view text, const WebTextStyle& style, int maxLines,
                                         double width, const ui::FontSource& source) {
    if (text.empty() || !(width > 0)) return {std::string(text)};
    const std::vector<std::string> all = breakLines(text, style, width, source);
    // A limit of 0 or less counts as 1.
    const std::size_t limit = std::size_t(std::max(maxLines, 1));
    if (all.size() <= limit) return all.empty() ? std::vector<std::string>{""} : all;
    std::vector<std::string> out;
    // The lines are pieces of the text in order: the rest starts after the last one kept.
    std::size_t cursor = 0;
    // Keeps limit - 1 lines: with a limit of 3 the loop runs for 0 and 1, and the third line takes
    // the rest. With a limit of 1 it does not run, and the whole trimmed text is the line.
    for (std::size_t i = 0; i + 1 < limit; ++i) {
        // Searching from the cursor matters when lines repeat: for "go" on two lines, a search
        // from the start would find the first one twice.
        const std::size_t at = text.find(all[i], cursor);
        cursor = at == std::string_view::npos ? cursor : at + all[i].size();
        out.push_back(all[i]);
    }
    // The remainder is not broken again and may be wider than the width; whoever draws it has to
    // truncate it.
    out.emplace_back(trimmed(text.substr(cursor)));
    return out;
}

double widestWordWidth(std::string_view text, const WebTextStyle& style, const ui::FontSource& source) {
    double widest = 0;
    bool any = false;
    std::size_t start = 0;
    while (start < text.size()) {
        // Words are split at ASCII white space alone, so a no-break space keeps its neighbours in
        // one word.
        while (start < text.size() && isSpace(text[start]))
            ++start;
        std::size_t end = start;
        while (end < text.size() && !isSpace(text[end]))
            ++end;
        if (end > start) {
            any = true;
            widest =
                std::max(widest, WebLineBreaker::width({WebRun(std::string(text.substr(start, end - start)))},
                                                       style, source));
        }
        start = end;
    }
    return any ? widest : 1;
}

std::vector<std::string> balancedLines(std::string_view text, const WebTextStyle& style, int maxLines,
                                       double width, const ui::FontSource& source) {
    const int n = int(typesetterLines(text, style, unlimitedLines, width, source).size());
    // One line has nothing to balance, and text over the limit is not balanced here.
    if (n > maxLines || n < 2) return typesetterLines(text, style, maxLines, width, source);
    // No narrower width is tried than the widest word. If that word is wider than the full width,
    // both bounds are equal and the search ends at once.
    double lo = std::min(widestWordWidth(text, style, source), width);
    double hi = width;
    // Bisects the width: `lo` moves up when the text needs more than n lines, `hi` moves down when
    // it still fits. From 60 to 200 the first try is 130, and nine halvings bring the gap of 140
    // below 0.5.
    while (hi - lo > 0.5) {
        const double mid = (lo + hi) / 2;
        if (lineCount(text, style, mid, source) > n)
            lo = mid;
        else
            hi = mid;
    }
    // Uses `hi`, the bound known to keep the line count; `lo` may need one line more.
    return typesetterLines(text, style, maxLines, hi, source);
}

int effectiveLineLimit(std::string_view text, int maxLines) {
    return hasWhitespace(text) ? maxLines : 1;
}

std::string clampKey(bool balance, int limit, double width, const WebTextStyle& style,
                     std::string_view text) {
    // Negative zero is turned into zero, so two equal values give the same key.
    const auto number = [](double value) { return roundTripNumber(value == 0 ? 0.0 : value); };
    std::string key = balance ? "1|" : "0|";
    key += std::to_string(limit) + "|" + number(width) + "|";
    key += std::to_string(int(style.family)) + "," + number(style.size) + "," + number(style.leading) + "," +
           number(style.weight) + "," + number(style.letterSpacing) + "|";
    // The text goes last because it may contain the separators itself; the fields before it are
    // numbers.
    key += text;
    return key;
}

std::vector<std::string> clampedLines(std::string_view text, const WebTextStyle& style, int maxLines,
                                      double width, bool balance, const ui::FontSource& source) {
    // The limit is reduced before the key is made, so a single word shares one entry: "Inbox" with
    // a limit of 2 or 3 is stored under 1.
    const int limit = effectiveLineLimit(text, maxLines);
    const std::string key = clampKey(balance, limit, width, style, text);
    if (auto known = lineCache().find(key)) return std::move(*known);
    std::vector<std::string> lines;
    if (!balance) {
        lines = typesetterLines(text, style, limit, width, source);
    } else {
        // Breaks without a limit first, to learn whether the text overflows before choosing
        // between cutting and balancing.
        lines = typesetterLines(text, style, unlimitedLines, width, source);
        if (int(lines.size()) > limit) {
            lines.resize(std::size_t(limit));
            lines.back() += "\u2026";
        } else {
            lines = balancedLines(text, style, limit, width, source);
        }
    }
    lineCache().insert(key, lines, 1);
    return lines;
}

ui::View WebClampedText(std::string text, const WebTextStyle& style, int maxLines, double width,
                        ui::HorizontalAlignment alignment, bool balance) {
    const ui::Alignment frameAlignment{alignment, ui::VerticalAlignment::top};
    // Captured by value: `style` is a reference parameter, and the reader may run after the
    // caller's style is gone.
    return ui::EnvironmentReader([=](const ui::Environment& environment) {
        const NativeChrome* chrome = nativeChrome(environment);
        // Monospaced text keeps the web path even under a native chrome. In the native branch the
        // toolkit breaks the lines, so `balance` has no effect there.
        if (chrome && !chrome->brandText && style.family != WebFontFamily::mono) {
            return webText(ui::Text(text), chrome->text(style))
                .lineLimit(maxLines)
                .truncationMode(ui::TruncationMode::tail)
                .fixedSize(false, true)
                .frame(width, std::nullopt, frameAlignment);
        }
        const auto& source = environment.fontSource ? *environment.fontSource : *ui::FontSource::shared();
        std::vector<ui::View> rows;
        // Each line is a text of its own limited to one line, so the toolkit cannot break it
        // again. Tail truncation puts the ellipsis on a last line that holds an overlong
        // remainder.
        for (const std::string& line : clampedLines(text, style, maxLines, width, balance, source))
            rows.push_back(
                webText(ui::Text(line), style).lineLimit(1).truncationMode(ui::TruncationMode::tail));
        return ui::VStack(std::move(rows), alignment, 0).frame(width, std::nullopt, frameAlignment);
    });
}

} // namespace quorin
