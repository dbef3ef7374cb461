/*
 * Builds a centred column of rows: icon tile, title, message and action, with explicit gaps
 * between them. Nothing is measured until layout, when the reader supplies the colour scheme and
 * says whether a native chrome is present. One page flag then switches sizes, text styles and
 * padding together, while the colours come from the style table at both sizes. The text width is
 * worked out apart from the column's padding, so the two have to be changed together.
 */
#include "design/WebEmptyState.hpp"

#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebClampedText.hpp"
#include "design/WebElement.hpp"
#include "design/WebIconView.hpp"
#include "design/WebPrettyText.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"

#include <limits>

namespace quorin {
namespace {

const WebComputedStyle& styleOf(const WebStylePair& pair, ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::dark ? pair.dark : pair.light;
}

// Sets the foreground through the environment, so it reaches whatever inside the view draws with
// the inherited colour.
ui::View inked(const ui::View& view, const RGBA& color) {
    return view.environment([ink = toUi(color)](ui::Environment& values) { values.foreground = ink; });
}

ui::View gap(double height) {
    return ui::EmptyView().frame(std::nullopt, height);
}

} // namespace

// An empty function gives an empty view. The result is stored, so later calls of body reuse it and
// do not run the function again.
WebEmptyState::WebEmptyState(std::optional<WebIcon> icon, std::string title,
                             std::optional<std::string> message, bool page,
                             const std::function<ui::View()>& action)
    : icon(icon), title(std::move(title)), message(std::move(message)), page(page),
      action(action ? action() : ui::EmptyView()) {}

double WebEmptyState::textWidth(bool page, ui::ColorScheme scheme) {
    // The column's 448 less the inline side padding of 16 on both sides, which body sets: 448 - 16
    // - 16 = 416.
    if (!page) return 416;
    const WebInsets& padding = styleOf(WebStyles::named("notes.empty"), scheme).padding;
    // Takes off the same style padding that body puts around the page column. With side paddings
    // of 24 the texts would get 448 - 24 - 24 = 400.
    return webEmptyStateWidth - padding.left - padding.right;
}

// The inline size is decided first, so a native chrome changes the title at page size only. The
// title's colour does not come from here; body takes it from the style table.
WebTextStyle WebEmptyState::titleStyle(bool page, bool chrome, ui::ColorScheme scheme) {
    if (!page) return {WebFontFamily::sans, 14, 20, 600, WebTextStyle::bodyLetterSpacing};
    if (chrome) return {WebFontFamily::sans, 17, 22, 600, WebTextStyle::bodyLetterSpacing};
    return textStyle(styleOf(WebStyles::named("notes.empty.title"), scheme));
}

WebTextStyle WebEmptyState::messageStyle(bool page, ui::ColorScheme scheme) {
    // The line height is 1.375 times the size: 13 * 1.375 = 17.875.
    if (!page) return {WebFontFamily::sans, 13, 17.875, 400, WebTextStyle::bodyLetterSpacing};
    return textStyle(styleOf(WebStyles::named("notes.empty.body"), scheme));
}

ui::View WebEmptyState::body() const {
    // The closure owns a copy of the whole state, so it does not depend on this object still
    // existing when layout runs.
    return ui::EnvironmentReader([state = *this](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const bool page = state.page;
        const WebComputedStyle& column = styleOf(WebStyles::named("notes.empty"), scheme);
        const WebComputedStyle& tile = styleOf(WebStyles::named("notes.empty.icon"), scheme);
        const WebComputedStyle& titled = styleOf(WebStyles::named("notes.empty.title"), scheme);
        const WebComputedStyle& body = styleOf(WebStyles::named("notes.empty.body"), scheme);
        const double width = textWidth(page, scheme);

        std::vector<ui::View> rows;
        if (state.icon) {
            const ui::View glyph = WebIconView(*state.icon, page ? 19 : 16, 1.9, false).body();
            // The inline tile is a fixed 36 square, but its corner radius and colours still come
            // from the table's icon record.
            rows.push_back(inked(glyph, tile.color)
                               .frame(page ? tile.width : 36, page ? tile.height : 36)
                               .background(ui::RoundedRectangle(tile.radius).fill(toUi(tile.background))));
            rows.push_back(gap(page ? tile.margin.bottom : 12));
        }
        const WebTextStyle title = titleStyle(page, nativeChrome(environment) != nullptr, scheme);
        rows.push_back(
            inked(WebClampedText(state.title, title, 4, width, ui::HorizontalAlignment::center, true),
                  titled.color));
        // The gap is added together with the message, so a missing message leaves no extra space
        // under the title.
        if (state.message) {
            rows.push_back(gap(page ? body.margin.top : 4));
            rows.push_back(
                inked(WebPrettyText("empty-state-message", *state.message, messageStyle(page, scheme),
                                    WebTextAlignment::center, WebWrap::pretty, width)
                          .body()
                          .frame(width, std::nullopt),
                      body.color));
        }
        rows.push_back(gap(page ? 24 : 16));
        rows.push_back(state.action);
        const ui::EdgeInsets padding = page ? edgeInsets(column.padding) : ui::EdgeInsets{32, 16, 32, 16};
        // Stack spacing is 0 because the gaps are rows of their own. The first frame limits the
        // padded column to 448; the second takes the full width on offer, so the column sits
        // centred in it.
        return ui::VStack(std::move(rows), ui::HorizontalAlignment::center, 0)
            .padding(padding)
            .frame(ui::FrameLimits().maxWidth(webEmptyStateWidth))
            .frame(ui::FrameLimits().maxWidth(std::numeric_limits<double>::infinity()));
    });
}

} // namespace quorin
