// The text sheet: every role, the display style and caps, light and dark, with the baselines
// checked as numbers before the picture is compared.
#include "design/ColorRamps.hpp"
#include "design/UiColors.hpp"
#include "design/WebTextView.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"

#include "tests/support/BundledFonts.hpp"
#include "tests/support/GoldenImage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

struct SheetRow {
    // The style has no field for letter case, so the flag travels beside it and is applied through
    // the environment.
    std::string name;
    WebTextStyle style;
    bool upperCase = false;
};

// The order fixes the row identifiers. The eleven roles come first, which puts body at row-5,
// followed by display at row-11 and caps at row-12.
std::vector<SheetRow> sheetRows() {
    std::vector<SheetRow> rows;
    for (const WebTypeRole role : allWebTypeRoles)
        rows.push_back({std::string(rawValue(role)), WebTextStyle::role(role)});
    rows.push_back({"display", WebTextStyle::display(WebTypeRole::title1)});
    rows.push_back({"caps", WebTextStyle::caps(), true});
    return rows;
}

// Used by the layout and by the expected positions alike, so changing either constant moves both
// together. The golden pictures would still have to be renewed.
constexpr double padding = 16;
constexpr double spacing = 6;

ui::View sheet() {
    std::vector<ui::View> lines;
    int index = 0;
    for (const SheetRow& row : sheetRows()) {
        // Copied into the closure by value, because the environment change runs at layout, when
        // the row from this loop is gone.
        const bool upper = row.upperCase;
        lines.push_back(webText(ui::Text(row.name + " \xC2\xB7 Quorin keeps every note"), row.style)
                            .environment([upper](ui::Environment& values) { values.upperCase = upper; })
                            .identifier("row-" + std::to_string(index++)));
    }
    return ui::VStack(std::move(lines), ui::HorizontalAlignment::leading, spacing)
        .padding(padding)
        .frame(ui::FrameLimits().minWidth(420).aligned(ui::Alignment::topLeading()));
}

ui::Environment sheetEnvironment(ui::ColorScheme scheme) {
    ui::Environment environment = quorin::testing::bundledFontsEnvironment();
    environment.colorScheme = scheme;
    // Needed for exact row heights. The largeTitle line box is 38, but its rounded ascent and
    // descent add up to 39, and without the limit that row would push all later ones down by 1.
    environment.lineLimit = 1;
    environment.foreground = toUi(QuorinTokens::Chrome::ink.resolve(scheme));
    return environment;
}

TEST(WebTextSheet, EachRowIsOneLineBoxWithItsBaselineHalfTheLeadingDown) {
    const ui::Environment environment = sheetEnvironment(ui::ColorScheme::light);
    const ui::Placed root = ui::layout(sheet(), ui::ProposedSize::ideal(), environment);
    const auto& source = *quorin::testing::bundledFontSource();
    double top = padding;
    int index = 0;
    for (const SheetRow& row : sheetRows()) {
        SCOPED_TRACE(row.name);
        const ui::Placed* placed = root.find("row-" + std::to_string(index++));
        ASSERT_NE(placed, nullptr);
        const ui::FontMetrics metrics = source.font(font(row.style)).metrics;
        // Half of the leading left over goes above the ascent. It may be negative: largeTitle
        // gives 31.04 + (38 - 31.04 - 8) / 2 = 30.52, so its baseline rises above the plain
        // ascent.
        const double baseline = metrics.ascent + (row.style.leading - metrics.ascent - metrics.descent) / 2;
        EXPECT_DOUBLE_EQ(placed->frame.minY(), top);
        EXPECT_EQ(placed->frame.height(), row.style.leading);
        EXPECT_NEAR(placed->frame.minY() + ui::guideValue(*placed->view,
                                                          ui::VerticalAlignment::firstTextBaseline,
                                                          placed->frame.size, placed->environment),
                    top + baseline, 1e-9);
        // The first row starts at the padding of 16, and the second at 16 + 38 + 6 = 60.
        top += row.style.leading + spacing;
    }
    // Body: sans 14/20, ascent 13.58, descent 3.5: the baseline 15.04 below the top.
    const ui::Placed* body = root.find("row-5");
    EXPECT_NEAR(ui::guideValue(*body->view, ui::VerticalAlignment::firstTextBaseline, body->frame.size,
                               body->environment),
                15.04, 1e-9);
}

ui::Picture renderSheet(ui::ColorScheme scheme) {
    const ui::Environment environment = sheetEnvironment(scheme);
    // The canvas goes behind the padded sheet here, outside the function the layout test uses, so
    // that test measures the rows alone.
    const ui::View page =
        sheet().background(ui::ColorView(toUi(QuorinTokens::Chrome::canvas.resolve(scheme))));
    const ui::Placed root = ui::layout(page, ui::ProposedSize::ideal(), environment);
    return ui::Picture::render(ui::draw(root), root.frame.size, 2);
}

TEST(WebTextSheet, MatchesTheGoldensInLightAndDark) {
    // Both checks are expectations, so the dark picture is still compared when the light one
    // differs.
    EXPECT_TRUE(ui::testing::matchesGolden(renderSheet(ui::ColorScheme::light), "web-text-light"));
    EXPECT_TRUE(ui::testing::matchesGolden(renderSheet(ui::ColorScheme::dark), "web-text-dark"));
}

} // namespace
} // namespace quorin
