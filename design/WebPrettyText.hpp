#pragma once
// One plain string in a web text style, broken where the web interface breaks it: the line-break
// cache's answer once there is one, native wrapping until then. Each line is drawn unwrapped;
// under a native chrome the system wraps one text instead. Without a fixed width it wraps at the
// width its layout reports, and shows the whole text wrapped by the system until the first report.
#include "design/WebLineLayout.hpp"
#include "design/WebParagraph.hpp"
#include "design/WebPrettyWrap.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct WebPrettyText {
    // `identity` names the measured width among the stateful views around it.
    WebPrettyText(std::string identity, std::string text, const WebTextStyle& style,
                  WebTextAlignment alignment = WebTextAlignment::leading, WebWrap wrap = WebWrap::pretty,
                  std::optional<double> width = std::nullopt)
        : identity(std::move(identity)), text(std::move(text)), style(style), alignment(alignment),
          wrap(wrap), fixedWidth(width) {}

    // A reported width closer than this to the measured one changes nothing.
    static constexpr double widthTolerance = 0.5;

    std::string identity;
    std::string text;
    WebTextStyle style;
    WebTextAlignment alignment;
    WebWrap wrap;
    // Absent: the width the layout last reported, none before the first report.
    std::optional<double> fixedWidth;

    // The lines shown at a width: the cache's answer when it has a requester and answers with
    // lines (never for mono), otherwise the native wrapping of the chosen kind.
    static std::vector<std::string> wrappedLines(const std::string& text, const WebTextStyle& style,
                                                 WebWrap wrap, double width, WebLineLayout& cache,
                                                 const ui::FontSource& source);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The cache's style for a text style at a width: display or sans, the wrap's web name.
WebLineLayout::Style lineLayoutStyle(const WebTextStyle& style, WebWrap wrap, double width);

} // namespace quorin
