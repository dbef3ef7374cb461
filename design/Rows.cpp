/*
 * Builds the parts of a grouped list from values the caller hands in. A row lays out its leading
 * view, texts and accessory, then wraps them in one accessibility element whose label is put
 * together apart from the drawing, so a new accessory kind needs a case in both the drawing and
 * the spoken text. Colours are picked inside environment readers, so they come from the scheme in
 * force where the view is shown. No state is kept here, and pressing a heading's action runs the
 * caller's function.
 */
#include "design/Rows.hpp"

#include "design/Chips.hpp"
#include "design/ColorRamps.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin {

namespace {

namespace Chrome = QuorinTokens::Chrome;

constexpr double rowSpacing = 12;
constexpr double leadingWidth = 22;
constexpr double accessorySpacing = 6;
constexpr double groupRadius = 14;
constexpr double hairline = 0.75;
// Added to rowSpacing as trailing padding on a row's texts: 8 + 12 = 20 points, and the stack's
// own 12 before an accessory makes 32.
constexpr double minimumSpace = 8;

// Resolves the pair when the environment is read, not when the view is built, then hands the
// colour down as the foreground. The closure holds copies of the view and pair, so it does not
// depend on the caller's objects.
ui::View inColor(const ui::View& view, const ColorPair& pair) {
    return ui::EnvironmentReader([view, pair](const ui::Environment& environment) {
        return view.environment([color = toUi(pair.resolve(environment.colorScheme))](
                                    ui::Environment& values) { values.foreground = color; });
    });
}

// Hidden from accessibility because it is decoration; spokenLabel gives it no words either.
ui::View chevron() {
    return ui::accessibilityHidden(inColor(QuorinGlyph::image("chevron.right", 12), Chrome::inkFaint))
        .identifier("chevron");
}

ui::View withChevron(const ui::View& view) {
    return ui::HStack({view, chevron()}, ui::VerticalAlignment::center, accessorySpacing);
}

// Count, badge and text end in a chevron, while a check stands alone. The result is one view, so
// the row treats any accessory as a single trailing part.
ui::View accessoryView(const RowAccessory& accessory) {
    switch (accessory.kind) {
    case RowAccessory::Kind::count: {
        const ui::View digits =
            ui::Text(Chip::countText(accessory.number)).environment([](ui::Environment& values) {
                // Tabular figures give the digits equal widths, so counts line up from row to row.
                // The feature is appended, which keeps those already set on the font.
                values.font.features.push_back("tnum");
            });
        return withChevron(inColor(quorinFont(digits, TextStyle::callout), Chrome::inkFaint));
    }
    case RowAccessory::Kind::badge:
        return withChevron(Badge{accessory.number, Badge::Tone::ember});
    case RowAccessory::Kind::text:
        return withChevron(
            inColor(quorinFont(ui::Text(accessory.label), TextStyle::callout), Chrome::inkMuted));
    case RowAccessory::Kind::check:
        // Transparent rather than absent, so rows with and without a check keep the same room.
        return inColor(QuorinGlyph::image("checkmark", 14), Chrome::ink)
            .opacity(accessory.on ? 1 : 0)
            .identifier("check");
    case RowAccessory::Kind::chevron:
        return chevron();
    case RowAccessory::Kind::none:
        break;
    }
    return ui::EmptyView();
}

// The row's texts joined as a combined element reads them, with a badge's whole count rather
// than its capped drawing; a check mark says itself through the selected trait.
std::string spokenLabel(const ListRow& row) {
    // The title goes first and the accessory last, matching the reading order of the row.
    std::vector<std::string> parts{row.title};
    if (row.subtitle) parts.push_back(*row.subtitle);
    switch (row.accessory.kind) {
    case RowAccessory::Kind::count:
        parts.push_back(Chip::countText(row.accessory.number));
        break;
    case RowAccessory::Kind::badge:
        // A Badge is built just for its label, so the wording stays with the badge and is not
        // repeated here.
        parts.push_back(Badge{row.accessory.number, Badge::Tone::ember}.accessibilityLabel());
        break;
    case RowAccessory::Kind::text:
        parts.push_back(row.accessory.label);
        break;
    case RowAccessory::Kind::check:
    case RowAccessory::Kind::none:
    case RowAccessory::Kind::chevron:
        break;
    }
    std::string label;
    for (const std::string& part : parts) {
        // Empty parts are dropped and the separator depends on what has been written so far, so no
        // stray comma appears: "Inbox", "" and "3" give "Inbox, 3", and an empty title leaves no
        // leading comma.
        if (part.empty()) continue;
        if (!label.empty()) label += ", ";
        label += part;
    }
    return label;
}

} // namespace

// The width is fixed and the height left free, so symbols of different widths leave the titles of
// neighbouring rows starting at the same place.
ui::View RowIcon::body() const {
    return ui::accessibilityHidden(QuorinGlyph::image(systemName, 16).frame(leadingWidth, std::nullopt));
}

// Stacks the texts in a column 2 points apart, sets them between the leading view and the
// accessory, and replaces the separate readings with one combined element.
ui::View ListRow::body() const {
    std::vector<ui::View> texts{
        inColor(quorinFont(ui::Text(title).lineLimit(2), TextStyle::body), Chrome::ink)};
    if (subtitle)
        texts.push_back(
            inColor(quorinFont(ui::Text(*subtitle).lineLimit(2), TextStyle::footnote), Chrome::inkMuted));
    // The texts take every point the accessory leaves, less the flexible space of at least 8 that
    // pushes the accessory to the end (with the gap on either side of that space).
    std::vector<ui::View> parts{
        inColor(leading.frame(ui::FrameLimits().minWidth(leadingWidth)), Chrome::inkMuted),
        ui::VStack(std::move(texts), ui::HorizontalAlignment::leading, 2)
            .frame(ui::FrameLimits()
                       .maxWidth(std::numeric_limits<double>::infinity())
                       .aligned(ui::Alignment::leading()))
            .padding({0, 0, 0, minimumSpace + rowSpacing})};
    // With no accessory the stack gets two parts instead of three; the texts keep their 20 points
    // of trailing padding.
    if (accessory.kind != RowAccessory::Kind::none) parts.push_back(accessoryView(accessory));
    ui::Accessibility element;
    element.label = spokenLabel(*this);
    // The on flag counts for a check alone; on another kind it has no effect.
    element.traits.selected = accessory.kind == RowAccessory::Kind::check && accessory.on;
    // The padding lies inside the minimum height: content 20 high gives 36 and is raised to 44,
    // while content 40 high gives 56. The content shape comes last so that it covers the padded,
    // enlarged frame.
    return ui::accessibilityElement(ui::HStack(std::move(parts), ui::VerticalAlignment::center, rowSpacing)
                                        .padding({8, 0, 8, 0})
                                        .frame(ui::FrameLimits().minHeight(44))
                                        .contentShape(ui::Rectangle()),
                                    std::move(element));
}

ui::View SectionHeader::body() const {
    const bool caps = style == Style::caps;
    ui::Accessibility heading;
    heading.label = title;
    // The header trait sits on the title's own element, not on the whole line, so the action
    // beside it stays a separate button.
    heading.traits.header = true;
    std::vector<ui::View> parts{ui::accessibilityElement(
        inColor(quorinFont(ui::Text(title), caps ? TextStyle::caps : TextStyle::title2),
                caps ? Chrome::inkFaint : Chrome::heading),
        std::move(heading))};
    parts.push_back(ui::Spacer());
    // An empty std::function tests false, so a title without a function draws no button that would
    // do nothing.
    if (actionTitle && action) {
        const ui::View label =
            inColor(quorinFont(ui::Text(*actionTitle), TextStyle::callout), Chrome::inkMuted);
        ui::Accessibility button;
        button.traits.button = true;
        parts.push_back(
            ui::accessibilityElement(webLinkHover(ui::Button("action", label, action), "actionHover", true),
                                     std::move(button))
                .identifier("sectionAction"));
    }
    // Aligned on the first baseline because the title and the action use different text styles.
    return ui::HStack(std::move(parts), ui::VerticalAlignment::firstTextBaseline)
        .padding({caps ? 4.0 : 8.0, 0, 0, 0});
}

ui::View RowGroup::body() const {
    // One shape serves both the fill and the border, so their corners cannot drift apart.
    const ui::Shape panel = ui::RoundedRectangle(groupRadius, ui::RoundedCornerStyle::continuous);
    // Captures a copy of the rows, so the closure does not refer back to this RowGroup. The border
    // is an overlay, drawn above the rows.
    return ui::EnvironmentReader([content = content, panel](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        return ui::VStack(content, ui::HorizontalAlignment::center, 0)
            .padding({0, 12, 0, 12})
            .background(panel.fill(toUi(Chrome::surface.resolve(scheme))))
            .overlay(panel.strokeBorder(toUi(Chrome::line.resolve(scheme)), {hairline}));
    });
}

// The inset is padding outside the fixed height, so it moves the line's start and leaves its
// thickness at 0.75.
ui::View RowDivider::body() const {
    return ui::EnvironmentReader([inset = leadingInset](const ui::Environment& environment) {
        return ui::Rectangle()
            .fill(toUi(Chrome::line.resolve(environment.colorScheme)))
            .frame(std::nullopt, hairline)
            .padding({0, inset, 0, 0});
    });
}

} // namespace quorin
