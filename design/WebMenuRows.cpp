/*
 * Draws the single rows of a menu: headings, separators, ordinary entries and the entries of a
 * select list. Each face sits in an environment reader, so its colours and measures are looked up
 * for the colour scheme the reader is handed. Small helpers make the shared pieces, such as
 * one-line texts, tinted views and the check mark, and the row functions stack them. Nothing here
 * handles presses or hover; the highlight comes in as a plain flag.
 */
#include "design/WebMenuRows.hpp"

#include "design/AiMarkGlyph.hpp"
#include "design/ColorVariable.hpp"
#include "design/NativeLook.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebElement.hpp"
#include "design/WebIconView.hpp"
#include "design/WebTextView.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <glib.h>

#include <memory>

namespace quorin {

namespace {

constexpr double swatchSide = 10;
constexpr double swatchRadius = 4;
constexpr double checkSide = 14;
constexpr double checkStroke = 2.5;
constexpr double iconStroke = 2;
constexpr double descriptionSpacing = 2;
// A row with a description is this far from its top and bottom edges.
constexpr double describedInset = 8;

constexpr double selectSpacing = 8;
constexpr double selectVertical = 3;
constexpr double selectHorizontal = 8;
constexpr double selectMinHeight = 26;
constexpr double selectRadius = 6;
constexpr double checkedWeight = 600;

const WebTextStyle descriptionStyle{WebFontFamily::sans, 12, 16, 400, -0.096};

// Sets the foreground that the views inside inherit. A row's colour can therefore be set once on
// the outside, while a shortcut or detail keeps the one set closer to it.
ui::View withForeground(const ui::View& view, const ui::Color& color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

// The endless maximum width makes the view take what its neighbours leave. Inside a row this
// pushes the detail, shortcut and check to the trailing edge; in the panel it makes rows as wide
// as the list.
ui::View fullWidthLeading(const ui::View& view) {
    return view.frame(ui::FrameLimits().maxWidth(ui::infinity).aligned(ui::Alignment::leading()));
}

ui::View line(const std::string& text, const WebTextStyle& style) {
    return webText(ui::Text(text).lineLimit(1), style);
}

std::string upperCased(const std::string& text) {
    // GLib hands back a new string, which the unique_ptr releases with g_free. The result can have
    // more characters than the input, as "ß" becomes "SS".
    const std::unique_ptr<char, decltype(&g_free)> upper(g_utf8_strup(text.c_str(), -1), g_free);
    return upper ? std::string(upper.get()) : text;
}

ui::View checkMark() {
    return ui::View(WebIconView(WebIcon::check, checkSide, checkStroke, false)).frame(checkSide, checkSide);
}

// The first of icon, assistant mark and swatch that the entry has.
std::optional<ui::View> leadingVisual(const WebMenuItem& item, const WebComputedStyle& icon) {
    if (item.icon)
        return withForeground(
            ui::View(WebIconView(*item.icon, icon.width, iconStroke, false)).frame(icon.width, icon.height),
            toUi(icon.color));
    if (item.aiMark) return ui::View(AiMarkGlyph(icon.width, false)).frame(icon.width, icon.height);
    if (item.swatch)
        return ui::RoundedRectangle(swatchRadius)
            .fill(ui::ShapeStyle(*item.swatch))
            .frame(swatchSide, swatchSide);
    return std::nullopt;
}

ui::View titleBlock(const WebMenuItem& item, const WebComputedStyle& row, const WebComputedStyle& icon) {
    const ui::View title = line(item.title, textStyle(row));
    if (!item.description) return fullWidthLeading(title);
    const ui::View description = withForeground(
        line(*item.description, descriptionStyle).truncationMode(ui::TruncationMode::tail), toUi(icon.color));
    return fullWidthLeading(
        ui::VStack({title, description}, ui::HorizontalAlignment::leading, descriptionSpacing));
}

} // namespace

ui::View webMenuHeadingRow(const WebMenuItem& item) {
    const WebStylePair& pair = WebStyles::named("menu.heading");
    // The title is upper-cased once, outside the reader, while the style is resolved inside
    // because it depends on the scheme. The pair is captured by reference, so the named style must
    // outlive the view.
    return ui::EnvironmentReader([title = upperCased(item.title), &pair](const ui::Environment& values) {
        const WebComputedStyle& style = resolve(pair, values.colorScheme);
        return fullWidthLeading(withForeground(line(title, textStyle(style)), toUi(style.color))
                                    .padding(edgeInsets(style.padding)));
    });
}

ui::View webMenuSeparatorRow() {
    const WebStylePair& pair = WebStyles::named("menu.separator");
    return ui::EnvironmentReader([&pair](const ui::Environment& values) {
        const WebComputedStyle& style = resolve(pair, values.colorScheme);
        // The order matters: the margin is added after the colour has its frame, so it stays clear
        // and the line keeps the style's height.
        return ui::ColorView(toUi(style.background))
            .frame(std::nullopt, style.height)
            .frame(ui::FrameLimits().maxWidth(ui::infinity))
            .padding(edgeInsets(style.margin));
    });
}

const WebStylePair& webMenuItemStyle(const WebMenuItem& item, bool highlighted) {
    if (item.danger) return WebStyles::named("menu.item.danger");
    return highlighted ? WebStyles::named("menu.item.highlighted") : WebStyles::named("menu.item");
}

ui::View webMenuItemRow(const WebMenuItem& item, bool highlighted, bool checkColumn) {
    const WebStylePair& pair = webMenuItemStyle(item, highlighted);
    return ui::EnvironmentReader([item, highlighted, checkColumn, &pair](const ui::Environment& values) {
        const ui::ColorScheme scheme = values.colorScheme;
        const WebComputedStyle& row = resolve(pair, scheme);
        const WebComputedStyle& icon = resolve(WebStyles::named("menu.item.icon"), scheme);
        const WebComputedStyle& shortcut = resolve(WebStyles::named("menu.item.shortcut"), scheme);

        std::vector<ui::View> children;
        if (auto visual = leadingVisual(item, icon)) children.push_back(std::move(*visual));
        children.push_back(titleBlock(item, row, icon));
        if (item.detail)
            children.push_back(withForeground(line(*item.detail, descriptionStyle), toUi(icon.color)));
        if (item.shortcut)
            children.push_back(withForeground(line(*item.shortcut, textStyle(shortcut)), toUi(shortcut.color))
                                   .padding(ui::EdgeInsets{0, shortcut.padding.left, 0, 0}));
        // An unchecked row reserves no space for the mark here, unlike a select row.
        if (checkColumn && item.checked) children.push_back(checkMark());

        ui::View face = ui::HStack(std::move(children), ui::VerticalAlignment::center, row.gap)
                            .padding(edgeInsets(row.padding));
        ui::FrameLimits limits =
            ui::FrameLimits().maxWidth(ui::infinity).minHeight(row.height).aligned(ui::Alignment::leading());
        if (item.description) {
            // Tops the style's padding up to describedInset: with a top padding of 6, 2 more go
            // on, 8 in all. The bottom gets the same amount, so this counts on equal top and
            // bottom padding in the style.
            const double extra = describedInset - row.padding.top;
            face = face.padding(ui::EdgeInsets{extra, 0, extra, 0});
        } else {
            // Minimum and maximum together pin a plain row to the style's height; a described row
            // has just the minimum and grows with its second line.
            limits.maxHeight(row.height);
        }
        ui::View drawn = webBox(withForeground(face.frame(limits), toUi(row.color)), pair);
        if (item.danger && highlighted) {
            const WebComputedStyle& fill = resolve(WebStyles::named("menu.item.highlighted"), scheme);
            drawn = drawn.background(
                ui::RoundedRectangle(fill.radius).fill(ui::ShapeStyle(toUi(fill.background))));
        }
        return drawn;
    });
}

ui::View webMenuSelectRow(const WebMenuItem& item, bool highlighted) {
    return ui::EnvironmentReader([item, highlighted](const ui::Environment& values) {
        const ui::ColorScheme scheme = values.colorScheme;
        // The resting style supplies the text measures whatever the state; highlight and check
        // show through colour, weight and backing below. A danger entry gets no look of its own in
        // this list.
        const WebComputedStyle& style = resolve(WebStyles::named("menu.item"), scheme);
        const ui::Color primary = toUi(NativeLook::primary.resolve(scheme));
        const ui::Color heading = colorVariable("color-heading", scheme, primary);
        const ui::Color ink = colorVariable("color-ink", scheme, primary);
        const ui::Color hover = colorVariable("glass-hover", scheme, ui::Color{0, 0, 0, 0});

        WebTextStyle text = textStyle(style);
        if (item.checked) text = text.withWeight(checkedWeight);
        const ui::View title =
            fullWidthLeading(line(item.title, text).truncationMode(ui::TruncationMode::tail));
        // The clear square has the size of the mark, so the title is given the same width whether
        // or not its row is checked.
        const ui::View check =
            item.checked ? checkMark() : ui::ColorView(ui::Color{0, 0, 0, 0}).frame(checkSide, checkSide);
        const ui::View face =
            ui::HStack({title, check}, ui::VerticalAlignment::center, selectSpacing)
                .padding(ui::EdgeInsets{selectVertical, selectHorizontal, selectVertical, selectHorizontal})
                .frame(ui::FrameLimits()
                           .maxWidth(ui::infinity)
                           .minHeight(selectMinHeight)
                           .aligned(ui::Alignment::leading()));
        ui::View drawn = withForeground(face, item.checked || highlighted ? heading : ink);
        // At rest the backing is clear: nothing is drawn for it.
        if (highlighted)
            drawn = drawn.background(ui::RoundedRectangle(selectRadius).fill(ui::ShapeStyle(hover)));
        // Makes the whole rectangle answer the pointer, including the gaps around the text where a
        // row at rest draws nothing. Without it, hover and presses could miss the row there.
        return drawn.contentShape(ui::Rectangle());
    });
}

} // namespace quorin
