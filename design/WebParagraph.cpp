/*
 * Sets a paragraph in one of two ways, chosen from the environment each time the reader runs.
 * Under a native chrome that doesn't keep the brand's text, one text in the mapped style wraps by
 * itself; otherwise WebLineBreaker picks the lines and each becomes a row of its own. Mono text
 * takes the second way under any chrome. Both ways end in a frame of the paragraph's width, so the
 * alignment holds for either.
 */
#include "design/WebParagraph.hpp"

#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebTextView.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

namespace quorin {

namespace {

std::vector<ui::TextRun> textRuns(const std::vector<WebRun>& runs) {
    std::vector<ui::TextRun> out;
    out.reserve(runs.size());
    for (const WebRun& run : runs) {
        // A run without a colour passes on an empty one, so it stays distinct from a run that
        // names its colour.
        std::optional<ui::Color> color;
        if (run.color) color = toUi(*run.color);
        out.push_back({run.text, run.weight, color});
    }
    return out;
}

ui::Alignment frameAlignment(WebTextAlignment alignment) {
    switch (alignment) {
    case WebTextAlignment::center:
        return ui::Alignment::center();
    case WebTextAlignment::trailing:
        return ui::Alignment::trailing();
    case WebTextAlignment::leading:
        break;
    }
    return ui::Alignment::leading();
}

} // namespace

ui::HorizontalAlignment horizontalAlignment(WebTextAlignment alignment) {
    switch (alignment) {
    case WebTextAlignment::center:
        return ui::HorizontalAlignment::center;
    case WebTextAlignment::trailing:
        return ui::HorizontalAlignment::trailing;
    case WebTextAlignment::leading:
        break;
    }
    return ui::HorizontalAlignment::leading;
}

ui::View WebParagraph::body() const {
    // The closure holds a copy of the paragraph, because it may run after this temporary is gone.
    return ui::EnvironmentReader([paragraph = *this](const ui::Environment& values) {
        const NativeChrome* chrome = nativeChrome(values);
        if (chrome && !chrome->brandText && paragraph.style.family != WebFontFamily::mono) {
            const WebTextStyle mapped = chrome->text(paragraph.style);
            return webText(ui::Text(textRuns(paragraph.runs)), mapped)
                .fixedSize(false, true)
                .frame(paragraph.width, std::nullopt, frameAlignment(paragraph.alignment));
        }
        const auto lines = WebLineBreaker::lines(paragraph.runs, paragraph.style, paragraph.width,
                                                 paragraph.wrap, *ui::fontSource(values));
        std::vector<ui::View> rows;
        rows.reserve(lines.size());
        // One line at its own fixed size keeps the toolkit from wrapping or cutting a line again
        // when its measure differs slightly from the breaker's.
        for (std::size_t i = 0; i < lines.size(); ++i)
            rows.push_back(webText(ui::Text(textRuns(lines[i])), paragraph.style)
                               .lineLimit(1)
                               .fixedSize()
                               .id("line-" + std::to_string(i)));
        return ui::VStack(std::move(rows), horizontalAlignment(paragraph.alignment), 0)
            .frame(paragraph.width, std::nullopt, frameAlignment(paragraph.alignment));
    });
}

} // namespace quorin
