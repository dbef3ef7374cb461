/*
 * Breaks card text into lines in two ways that share their first steps. The text has its spaces
 * collapsed, is cut at line feeds, and then each paragraph goes to a breaker on its own, so a
 * break in one never moves another. The clamped way stops early and marks the cut; the other keeps
 * every line.
 */
#include "design/CardTextLines.hpp"

#include "design/WebLineBreaker.hpp"
#include "design/WebPrettyWrap.hpp"

namespace quorin {
namespace {

// The views point into the caller's text, which must outlive them. The result is never empty: ""
// gives one empty paragraph, and "a\n" gives "a" and "".
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        out.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::string trimmedHorizontal(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string collapsedLineSpaces(std::string_view text) {
    std::string out;
    bool firstLine = true;
    for (const std::string_view line : paragraphs(text)) {
        if (!firstLine) out += '\n';
        firstLine = false;
        bool firstWord = true;
        std::size_t start = 0;
        while (start < line.size()) {
            // Without a further space the end is the line's size, so the last word is still taken
            // and start moves past the end, which ends the loop.
            const std::size_t end = std::min(line.find(' ', start), line.size());
            if (end > start) {
                if (!firstWord) out += ' ';
                out.append(line.substr(start, end - start));
                firstWord = false;
            }
            start = end + 1;
        }
    }
    return out;
}

std::vector<std::string> clampedWrappedLines(std::string_view text, WebFontFamily family, int maxLines,
                                             double size, double weight, double letterSpacing, double width,
                                             const ui::FontSource& source) {
    // Written as a negation so that a NaN width is turned away too.
    if (!(width > 0) || maxLines <= 0) return {};
    const WebTextStyle style{family, size, size, weight, letterSpacing};
    // Kept in a local because the paragraphs below are views into it.
    const std::string collapsed = collapsedLineSpaces(text);
    std::vector<std::string> lines;
    for (const std::string_view paragraph : paragraphs(collapsed)) {
        if (paragraph.empty()) {
            lines.emplace_back(" ");
        } else {
            for (const WebLine& line : WebLineBreaker::lines({WebRun(std::string(paragraph))}, style, width,
                                                             WebTextWrap::iPhonePretty(), source)) {
                std::string joined;
                for (const WebRun& run : line)
                    joined += run.text;
                lines.push_back(trimmedHorizontal(joined));
            }
        }
        // One line beyond the limit is enough to prove a cut, so later paragraphs are not broken
        // at all.
        if (int(lines.size()) > maxLines) break;
    }
    if (int(lines.size()) <= maxLines) return lines;
    // maxLines is at least 1 here, so there is a last line to extend.
    lines.resize(std::size_t(maxLines));
    lines.back() += "\u2026";
    return lines;
}

std::vector<std::string> prettyParagraphLines(std::string_view text, const WebTextStyle& style, double width,
                                              const ui::FontSource& source) {
    if (!(width > 0)) return {std::string(text)};
    const std::string collapsed = collapsedLineSpaces(text);
    std::vector<std::string> lines;
    for (const std::string_view paragraph : paragraphs(collapsed)) {
        if (paragraph.empty()) {
            lines.emplace_back();
            continue;
        }
        for (std::string& line :
             WebPrettyWrap::lines(paragraph, style, width, WebPrettyWrap::lastLine, source))
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace quorin
