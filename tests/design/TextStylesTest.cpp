/*
 * Pins the table of text styles and the functions that read it. One test compares each row with a
 * written-out copy and checks that spec() leads back to that same row. The others cover the
 * tracking worked out from a row's size and the lookup of a style by its raw name. A deliberate
 * change to the table therefore needs the same change here, in the copy and, where size or
 * tracking is touched, in the list of point values.
 */
#include "design/TextStyles.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(TextStyles, TableInCaseOrder) {
    // The rows must stand in the same order as in the table, since the two are compared by index.
    // Some styles share a scaling style: bodyStrong and mono follow body, button follows callout,
    // and caps follows caption2.
    const TextStyleSpec expected[] = {
        {TextStyle::largeTitle, "largeTitle", FontFamily::display, 34, FontWeight::semibold, -0.022,
         TextScaleStyle::largeTitle, false},
        {TextStyle::title, "title", FontFamily::display, 25, FontWeight::semibold, -0.022,
         TextScaleStyle::title, false},
        {TextStyle::title2, "title2", FontFamily::display, 20, FontWeight::semibold, -0.012,
         TextScaleStyle::title2, false},
        {TextStyle::title3, "title3", FontFamily::display, 17, FontWeight::medium, -0.012,
         TextScaleStyle::title3, false},
        {TextStyle::headline, "headline", FontFamily::ui, 17, FontWeight::semibold, -0.006,
         TextScaleStyle::headline, false},
        {TextStyle::body, "body", FontFamily::ui, 16, FontWeight::regular, -0.006, TextScaleStyle::body,
         false},
        {TextStyle::bodyStrong, "bodyStrong", FontFamily::ui, 16, FontWeight::semibold, -0.006,
         TextScaleStyle::body, false},
        {TextStyle::callout, "callout", FontFamily::ui, 14, FontWeight::regular, -0.006,
         TextScaleStyle::callout, false},
        {TextStyle::button, "button", FontFamily::ui, 14, FontWeight::semibold, -0.006,
         TextScaleStyle::callout, false},
        {TextStyle::footnote, "footnote", FontFamily::ui, 13, FontWeight::regular, -0.006,
         TextScaleStyle::footnote, false},
        {TextStyle::caption, "caption", FontFamily::ui, 12, FontWeight::regular, -0.006,
         TextScaleStyle::caption, false},
        {TextStyle::caps, "caps", FontFamily::ui, 11, FontWeight::semibold, 0.06, TextScaleStyle::caption2,
         true},
        {TextStyle::mono, "mono", FontFamily::mono, 14, FontWeight::regular, 0, TextScaleStyle::body, false},
    };
    // Must stop the test on failure, because the loop indexes the expected rows by the table's
    // size.
    ASSERT_EQ(std::size(expected), textStyles.size());
    for (std::size_t i = 0; i < textStyles.size(); ++i) {
        const auto& got = textStyles[i];
        const auto& want = expected[i];
        SCOPED_TRACE(want.rawValue);
        EXPECT_EQ(got.style, want.style);
        // Compares addresses: spec() has to return a reference to the table's own row, not to an
        // equal copy.
        EXPECT_EQ(&spec(want.style), &got);
        EXPECT_EQ(got.rawValue, want.rawValue);
        EXPECT_EQ(got.family, want.family);
        EXPECT_EQ(got.size, want.size);
        EXPECT_EQ(got.weight, want.weight);
        EXPECT_EQ(got.trackingEm, want.trackingEm);
        EXPECT_EQ(got.relativeTo, want.relativeTo);
        EXPECT_EQ(got.upperCase, want.upperCase);
        EXPECT_NE(got.family, FontFamily::rounded);
    }
}

TEST(TextStyles, TrackingAtScaleOne) {
    const std::pair<TextStyle, double> cases[] = {
        {TextStyle::largeTitle, -0.748},
        {TextStyle::title, -0.55},
        {TextStyle::title2, -0.24},
        {TextStyle::title3, -0.204},
        {TextStyle::headline, -0.102},
        {TextStyle::body, -0.096},
        {TextStyle::bodyStrong, -0.096},
        {TextStyle::callout, -0.084},
        {TextStyle::button, -0.084},
        {TextStyle::footnote, -0.078},
        {TextStyle::caption, -0.072},
        {TextStyle::caps, 0.66},
        {TextStyle::mono, 0},
    };
    for (const auto& [style, points] : cases)
        EXPECT_NEAR(trackingPoints(style, 1.0), points, 1e-12) << spec(style).rawValue;
    // The scale multiplies the result: 0.06 * 11 * 1.5 = 0.99.
    EXPECT_NEAR(trackingPoints(TextStyle::caps, 1.5), 0.99, 1e-12);
}

TEST(TextStyles, RawValuesAreCaseSensitive) {
    for (const auto& entry : textStyles)
        EXPECT_EQ(textStyleFromRaw(entry.rawValue), entry.style);
    // None of these may match: wrong case, the empty string, and caption2, which names a scaling
    // style but no text style.
    for (const std::string_view other : {"Body", "MONO", "caption2", "", "bodystrong"})
        EXPECT_EQ(textStyleFromRaw(other), std::nullopt) << other;
}

} // namespace
