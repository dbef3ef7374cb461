/*
 * Checks the numbers behind web text without laying out a view or loading a font. Role tables are
 * compared row by row with literal values, then the styles built from them, with their weights and
 * letter spacing. The last tests cover the leading chosen when no line height is given and the
 * line box, which turns an ascent, a descent and a leading into a baseline and paddings. The tests
 * share no state and can run in any order.
 */
#include "design/WebText.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

// One row ties a role to its raw name, the size and leading on each platform, and the weight used
// when none is asked for.
struct RoleRow {
    WebTypeRole role;
    std::string_view name;
    TypeMetrics desktop;
    TypeMetrics ios;
    double weight;
};

TEST(WebTypeRoles, TablesInRoleOrder) {
    const RoleRow rows[] = {
        {WebTypeRole::largeTitle, "largeTitle", {32, 38}, {34, 41}, 400},
        {WebTypeRole::title1, "title1", {24, 30}, {28, 34}, 400},
        {WebTypeRole::title2, "title2", {20, 26}, {22, 28}, 400},
        {WebTypeRole::title3, "title3", {17, 22}, {20, 25}, 400},
        {WebTypeRole::headline, "headline", {15, 20}, {17, 22}, 600},
        {WebTypeRole::body, "body", {14, 20}, {17, 22}, 400},
        {WebTypeRole::callout, "callout", {13, 18}, {16, 21}, 400},
        {WebTypeRole::subheadline, "subheadline", {13, 18}, {15, 20}, 400},
        {WebTypeRole::footnote, "footnote", {12, 16}, {13, 18}, 400},
        {WebTypeRole::caption1, "caption1", {12, 16}, {12, 16}, 400},
        {WebTypeRole::caption2, "caption2", {11, 14}, {11, 13}, 400},
    };
    // Must stop the test, as the loop indexes the rows by the size of the role list and would read
    // past the table if the list were longer.
    ASSERT_EQ(std::size(rows), allWebTypeRoles.size());
    for (std::size_t i = 0; i < allWebTypeRoles.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(allWebTypeRoles[i], row.role);
        EXPECT_EQ(rawValue(row.role), row.name);
        // The name is turned back into the role as well, so the two conversions cannot drift
        // apart.
        EXPECT_EQ(webTypeRoleFromRaw(row.name), row.role);
        EXPECT_EQ(desktopMetrics(row.role), row.desktop);
        EXPECT_EQ(iosMetrics(row.role), row.ios);
        EXPECT_EQ(defaultWeight(row.role), row.weight);
    }
}

TEST(WebTypeRoles, NamesAreCaseSensitive) {
    // Beginnings of real names such as "title" and "caption" are refused too, and so is the empty
    // name.
    for (const std::string_view other : {"Body", "BODY", "title", "caption", ""})
        EXPECT_EQ(webTypeRoleFromRaw(other), std::nullopt) << other;
}

TEST(WebTextStyle, RoleStyles) {
    EXPECT_EQ(WebTextStyle::role(WebTypeRole::headline),
              (WebTextStyle{WebFontFamily::sans, 15, 20, 600, -0.096}));
    // A weight passed in replaces the default 600 and leaves size, leading and letter spacing
    // alone.
    EXPECT_EQ(WebTextStyle::role(WebTypeRole::headline, 400),
              (WebTextStyle{WebFontFamily::sans, 15, 20, 400, -0.096}));
    EXPECT_EQ(WebTextStyle::role(WebTypeRole::body),
              (WebTextStyle{WebFontFamily::sans, 14, 20, 400, -0.096}));
}

TEST(WebTextStyle, DisplayCapsAndCopies) {
    const auto title = WebTextStyle::display(WebTypeRole::title1);
    EXPECT_EQ(title.family, WebFontFamily::display);
    EXPECT_EQ(title.size, 24);
    EXPECT_EQ(title.leading, 30);
    EXPECT_EQ(title.weight, 600);
    // Display tracking grows with the size: 24 * -0.012 = -0.288. The sans roles above have -0.096
    // at both 14 and 15.
    EXPECT_DOUBLE_EQ(title.letterSpacing, -0.288);

    const auto caps = WebTextStyle::caps();
    EXPECT_EQ(caps, (WebTextStyle{WebFontFamily::sans, 11, 14, 600, 0.06 * 11}));
    // The argument is a fraction of the size and replaces the old spacing instead of adding to it:
    // 0.1 * 11 = 1.1, not 0.66 + 1.1.
    const auto tracked = caps.tracking(0.1);
    EXPECT_DOUBLE_EQ(tracked.letterSpacing, 1.1);
    EXPECT_EQ(tracked.size, 11);
    EXPECT_EQ(tracked.leading, 14);
    EXPECT_EQ(caps.withWeight(450), (WebTextStyle{WebFontFamily::sans, 11, 14, 450, caps.letterSpacing}));
}

TEST(WebLeading, LineHeightOrRoundedDefault) {
    EXPECT_EQ(webLeading(13, std::nullopt), 20);
    // Ten is the halfway case: 1.55 times the size is 15.5, which goes up to 16. A line height
    // that is given, like 17.5 below, is kept unrounded.
    EXPECT_EQ(webLeading(10, std::nullopt), 16);
    EXPECT_EQ(webLeading(13, 17.5), 17.5);
}

TEST(WebLineBox, BaselineSitsHalfTheExtraLeadingBelowTheTop) {
    // The spare leading is 20 - 14.2 - 3.6 = 2.2, half of it 1.1, so the baseline is 14.2 + 1.1 =
    // 15.3. The rounded ascent of 14 needs 1.3 above it to reach that, and the gap of 2 leaves 0.7
    // for the bottom.
    const auto box = webLineBox(14.2, 3.6, 20);
    EXPECT_DOUBLE_EQ(box.halfLeading, 1.1);
    EXPECT_EQ(box.roundedAscent, 14);
    EXPECT_EQ(box.roundedDescent, 4);
    EXPECT_EQ(box.lineGap, 2);
    EXPECT_DOUBLE_EQ(box.baseline, 15.3);
    EXPECT_NEAR(box.topPadding, 1.3, 1e-12);
    EXPECT_NEAR(box.bottomPadding, 0.7, 1e-12);
    // n lines are n line heights tall.
    const double threeLines = box.topPadding + box.roundedAscent + box.roundedDescent +
                              2 * (box.roundedAscent + box.roundedDescent + box.lineGap) + box.bottomPadding;
    EXPECT_NEAR(threeLines, 60, 1e-12);
}

TEST(WebLineBox, TightLeadingHasNoGap) {
    // Rounding gives 13 + 4 = 17, more than the leading of 14, so the gap stops at 0 instead of
    // going to -3. The baseline is 12.5 + (14 - 16) / 2 = 11.5, and the two paddings cancel out.
    const auto box = webLineBox(12.5, 3.5, 14);
    EXPECT_EQ(box.roundedAscent, 13);
    EXPECT_EQ(box.roundedDescent, 4);
    EXPECT_EQ(box.lineGap, 0);
    EXPECT_DOUBLE_EQ(box.baseline, 11.5);
    // The baseline rises above the rounded ascent: the top padding goes negative.
    EXPECT_DOUBLE_EQ(box.topPadding, -1.5);
    EXPECT_DOUBLE_EQ(box.bottomPadding, 1.5);
}

} // namespace
