/*
 * Pins selected design constants: the spacing scale as multiples of four points, some values at
 * the ends of other scales, the order between related sizes, and the shorter namespace that gives
 * access to the same scales.
 */
#include "design/TokenScales.hpp"
#include "design/Palette.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

namespace T = QuorinTokens;

// The steps repeat the number in the constant's name, with an underscore for the decimal point:
// s2_5 is 2.5 steps, so 10 points.
struct SpaceCase {
    double value;
    double steps;
};

TEST(TokenScales, SpacingIsFourPointsAStep) {
    namespace S = T::Space;
    const SpaceCase cases[] = {{S::s0, 0},    {S::s1, 1},   {S::s2, 2},     {S::s3, 3},     {S::s4, 4},
                               {S::s5, 5},    {S::s6, 6},   {S::s7, 7},     {S::s8, 8},     {S::s9, 9},
                               {S::s10, 10},  {S::s11, 11}, {S::s12, 12},   {S::s14, 14},   {S::s16, 16},
                               {S::s20, 20},  {S::s24, 24}, {S::s0_5, 0.5}, {S::s1_5, 1.5}, {S::s2_5, 2.5},
                               {S::s3_5, 3.5}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, 4 * c.steps) << c.steps;
}

TEST(TokenScales, EdgeValues) {
    EXPECT_EQ(T::Space::s0, 0);
    EXPECT_EQ(T::Radius::none, 0);
    EXPECT_EQ(T::SpaceRole::Ios::rowGap, 0);
    // Only the order is fixed here: the folder radius may change as long as it stays strictly
    // between small and control.
    EXPECT_GT(T::Radius::folder, T::Radius::small);
    EXPECT_LT(T::Radius::folder, T::Radius::control);
    EXPECT_EQ(T::Radius::capsule, 999);
    EXPECT_EQ(T::FontFamily::ui, T::FontFamily::sans);
    EXPECT_LT(T::TypeScale::Desktop::body.size, T::TypeScale::Desktop::headline.size);
    EXPECT_LT(T::TypeScale::Desktop::body.size, T::FontSize::body);
    EXPECT_EQ(T::TypeScale::Ios::caption2, (TypeMetrics{11, 13}));
    EXPECT_EQ(T::Control::Desktop::labelWeight, 550);
    EXPECT_EQ(T::Motion::page, 0.32);
}

TEST(TokenScales, ShortNamesReachTheSameScales) {
    EXPECT_EQ(Quorin::space::s4, 16);
    EXPECT_EQ(Quorin::radius::sheet, 28);
    EXPECT_EQ(Quorin::motion::fast, 0.14);
    EXPECT_EQ(Quorin::motion::easing, T::Motion::easing);
}

} // namespace
