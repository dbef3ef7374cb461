/*
 * Shows one string as separately drawn lines and keeps the width they are broken at as view state.
 * The first pass without a fixed width has a measured width of 0 and draws the whole text; the
 * layout then reports its width, the state changes, and the next pass goes through wrappedLines.
 * That asks the line cache first and falls back to WebPrettyWrap. A native chrome without brand
 * text skips all of this, except for mono.
 */
#include "design/WebPrettyText.hpp"

#include "design/NativeChrome.hpp"
#include "design/WebTextView.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"

#include <cmath>

namespace quorin {

namespace {

ui::FrameLimits stretched(WebTextAlignment alignment, ui::VerticalAlignment vertical) {
    return ui::FrameLimits()
        .maxWidth(ui::infinity)
        .aligned(ui::Alignment{horizontalAlignment(alignment), vertical});
}

} // namespace

// Any family but display becomes sans, mono included, so wrappedLines has to keep mono text away
// from the cache.
WebLineLayout::Style lineLayoutStyle(const WebTextStyle& style, WebWrap wrap, double width) {
    using Style = WebLineLayout::Style;
    const Style::Family family =
        style.family == WebFontFamily::display ? Style::Family::display : Style::Family::sans;
    Style::Wrap webWrap = Style::Wrap::pretty;
    if (wrap == WebWrap::balance) webWrap = Style::Wrap::balance;
    if (wrap == WebWrap::greedy) webWrap = Style::Wrap::wrap;
    return Style::make(family, style.size, style.leading, style.weight, style.letterSpacing, width, webWrap);
}

std::vector<std::string> WebPrettyText::wrappedLines(const std::string& text, const WebTextStyle& style,
                                                     WebWrap wrap, double width, WebLineLayout& cache,
                                                     const ui::FontSource& source) {
    if (width <= 0) return {text};
    if (style.family != WebFontFamily::mono && cache.hasRequester()) {
        const auto answered = cache.lines(text, lineLayoutStyle(style, wrap, width));
        // No answer yet and an answer without lines both fall through to the native wrapping, so
        // the text never vanishes while the cache has nothing to show.
        if (answered && !answered->empty()) return *answered;
    }
    switch (wrap) {
    case WebWrap::balance:
        return WebPrettyWrap::balanced(text, style, width, source);
    case WebWrap::greedy:
        return WebPrettyWrap::greedy(text, style, width, source);
    case WebWrap::pretty:
        break;
    }
    return WebPrettyWrap::lines(text, style, width, WebPrettyWrap::lastLine, source);
}

ui::View WebPrettyText::body() const {
    return ui::Stateful(identity, [view = *this](const ui::StateScope& scope) {
        const ui::Environment& values = scope.environment();
        const NativeChrome* chrome = nativeChrome(values);
        if (chrome && !chrome->brandText && view.style.family != WebFontFamily::mono) {
            ui::FrameLimits limits = stretched(view.alignment, ui::VerticalAlignment::top);
            // A fixed width caps the frame here; without one the text may fill whatever room it
            // gets.
            limits.width.most = view.fixedWidth.value_or(ui::infinity);
            return webText(ui::Text(view.text), chrome->text(view.style))
                .fixedSize(false, true)
                .frame(limits);
        }
        const ui::State<double> measured = scope.state("measured", 0.0);
        const double width = view.fixedWidth.value_or(measured.get());
        std::vector<ui::View> rows;
        if (width <= 0) {
            rows.push_back(webText(ui::Text(view.text), view.style));
        } else {
            const auto lines = wrappedLines(view.text, view.style, view.wrap, width, WebLineLayout::shared(),
                                            *ui::fontSource(values));
            for (std::size_t i = 0; i < lines.size(); ++i)
                rows.push_back(webText(ui::Text(lines[i]), view.style)
                                   .lineLimit(1)
                                   .fixedSize()
                                   .frame(stretched(view.alignment, ui::VerticalAlignment::center))
                                   .id("line-" + std::to_string(i)));
        }
        // The frame stretches to the room on offer, so the reported width is that room and not the
        // width of the longest line. Reporting the lines' own width would feed each break back
        // into the next.
        return ui::VStack(std::move(rows), horizontalAlignment(view.alignment), 0)
            .frame(stretched(view.alignment, ui::VerticalAlignment::top))
            .onWidthChange([measured](double reported) {
                // The tolerance stops small layout differences from setting off another pass: with
                // 300 stored, a report of 300.4 is dropped and 300.6 is kept. Zero and infinite
                // reports never replace a usable width.
                if (std::isfinite(reported) && reported > 0 &&
                    std::abs(reported - measured.get()) > widthTolerance)
                    measured.set(reported);
            });
    });
}

} // namespace quorin
