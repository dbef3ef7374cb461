/*
 * Checks the curve that turns elapsed time into animation progress, both against a table of
 * precomputed values and by rules that must hold at every sampled time. The named curves are
 * shared by the table and the rule tests, and each rule runs only on the curves it applies to. The
 * house curve is read from the design tokens, so changing the token fails these tests until the
 * expected numbers follow.
 */
#include "design/CubicBezier.hpp"
#include "design/TokenScales.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;

namespace {

struct CurveCase {
    CubicBezier curve;
    double time;
    double progress;
};

class CurveValues : public testing::TestWithParam<CurveCase> {};

// Reference values come from halving the curve parameter 200 times.
TEST_P(CurveValues, MatchTheCurve) {
    const auto& c = GetParam();
    EXPECT_NEAR(c.curve.value(c.time), c.progress, 1e-9) << c.time;
}

const CubicBezier house = QuorinTokens::Motion::easing;
const CubicBezier ease{0.25, 0.1, 0.25, 1.0};
const CubicBezier easeInOut{0.42, 0, 0.58, 1};
// Its control values lie outside 0 to 1, so progress dips to about −0.083 and rises to about
// 1.089. That is why the test for steady progress leaves it out.
const CubicBezier backInOut{0.68, -0.55, 0.265, 1.55};
// Time along this curve is 4s³ − 6s² + 3s, whose slope 3(2s − 1)² is zero at s = 0.5. A solver
// that divides by the slope would break down there.
const CubicBezier flatMiddle{1, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveValues,
    testing::Values(CurveCase{house, 0.1, 0.3591227651225918}, CurveCase{house, 0.25, 0.7273733960858371},
                    CurveCase{house, 0.5, 0.9295788206718818}, CurveCase{house, 0.9, 0.9982866217706268},
                    CurveCase{ease, 0.25, 0.40851059135539586}, CurveCase{ease, 0.5, 0.802403387584857},
                    CurveCase{easeInOut, 0.1, 0.019722453548311196}, CurveCase{easeInOut, 0.5, 0.5},
                    CurveCase{easeInOut, 0.75, 0.8708380689526802}, CurveCase{CubicBezier{}, 0.3, 0.3},
                    CurveCase{backInOut, 0.25, -0.08280710882832257},
                    CurveCase{backInOut, 0.75, 1.0891657748134211},
                    CurveCase{flatMiddle, 0.1, 0.0037616749580831658},
                    CurveCase{flatMiddle, 0.75, 0.9702753944880748}));

TEST(CubicBezier, TheHouseCurveHasItsFourNumbers) {
    EXPECT_EQ(house, (CubicBezier{0.2, 0.7, 0.2, 1.0}));
}

TEST(CubicBezier, EndsHoldOutsideTheCurve) {
    for (const CubicBezier& curve : {house, backInOut, flatMiddle}) {
        // The ends are compared exactly: an animation has to start and finish on its true values,
        // not within a solver's error of them.
        EXPECT_EQ(curve.value(0), 0.0);
        EXPECT_EQ(curve.value(1), 1.0);
        EXPECT_EQ(curve.value(-0.5), 0.0);
        EXPECT_EQ(curve.value(3), 1.0);
        EXPECT_EQ(curve.value(std::numeric_limits<double>::quiet_NaN()), 0.0);
    }
}

TEST(CubicBezier, ProgressNeverGoesBackOnAMonotoneCurve) {
    for (const CubicBezier& curve : {house, ease, easeInOut, flatMiddle}) {
        double last = 0;
        for (int step = 1; step <= 1000; ++step) {
            const double now = curve.value(step / 1000.0);
            // The slack of 1e-12 allows for rounding between neighbouring steps, not for a visible
            // step back.
            EXPECT_GE(now, last - 1e-12) << step;
            last = now;
        }
    }
}

TEST(CubicBezier, ControlTimesOutsideTheRangeAreClamped) {
    // Control times −1 and 2 become 0 and 1. With values 0 and 1 that makes time and progress the
    // same polynomial, so 0.3 must give 0.3.
    EXPECT_NEAR((CubicBezier{-1, 0, 2, 1}.value(0.3)), (CubicBezier{0, 0, 1, 1}.value(0.3)), 1e-12);
    EXPECT_NEAR((CubicBezier{-1, 0, 2, 1}.value(0.3)), 0.3, 1e-9);
}

} // namespace
