#pragma once
// A paragraph of styled runs set at a fixed width. The web look breaks it with the paragraph
// breaker and draws each line unwrapped; the native look sets one wrapping text.
#include "design/WebLineBreaker.hpp"
#include "ui/View.hpp"

#include <string>
#include <vector>

namespace quorin {

enum class WebTextAlignment { leading, center, trailing };

// How a stack of unwrapped lines sets them for an alignment.
ui::HorizontalAlignment horizontalAlignment(WebTextAlignment alignment);

struct WebParagraph {
    WebParagraph(std::vector<WebRun> runs, const WebTextStyle& style, double width,
                 WebTextAlignment alignment = WebTextAlignment::leading,
                 WebTextWrap wrap = WebTextWrap::pretty())
        : runs(std::move(runs)), style(style), width(width), alignment(alignment), wrap(wrap) {}
    // One run with neither weight nor colour.
    WebParagraph(std::string text, const WebTextStyle& style, double width,
                 WebTextAlignment alignment = WebTextAlignment::leading,
                 WebTextWrap wrap = WebTextWrap::pretty())
        : WebParagraph(std::vector<WebRun>{WebRun(std::move(text))}, style, width, alignment, wrap) {}

    std::vector<WebRun> runs;
    WebTextStyle style;
    double width;
    WebTextAlignment alignment;
    WebTextWrap wrap;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
