// The house curve as an animation, and when a view's value change animates with it.
#include "design/Motion.hpp"
#include "design/TokenScales.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorin {
namespace {

// Checks when a value change animates and how far the animation has come at a given time. The
// first tests question the ui::Animation from Animation::quorin directly. The later ones lay out a
// view wrapped by quorinAnimation, fetch its node with placedAnimation and pass animationForChange
// the value from before, which answers with an animation, or with nothing when the change shows at
// once.
TEST(MotionTest, HouseCurveIsTheEasingTokenOverTheDuration) {
    const ui::Animation animation = Animation::quorin(0.2);
    EXPECT_EQ(animation.duration(), 0.2);
    // progress takes seconds while the token's value takes a fraction, hence the factor 0.2:
    // fraction 0.25 is asked at 0.05 s.
    for (const double fraction : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9})
        EXPECT_DOUBLE_EQ(animation.progress(fraction * 0.2), QuorinTokens::Motion::easing.value(fraction))
            << fraction;
    // A fast start: most of the change shows in the first quarter.
    EXPECT_GT(animation.progress(0.05), 0.6);
    EXPECT_EQ(animation.progress(-1), 0);
    EXPECT_EQ(animation.progress(0.2), 1);
    EXPECT_EQ(animation.progress(5), 1);
}

TEST(MotionTest, DurationsThatCannotRunShowTheChangeAtOnce) {
    // NaN is false in ordered comparisons, so a guard that tests for zero or less would let it
    // through.
    for (const double duration : {0.0, -0.3, std::nan("")}) {
        const ui::Animation animation = Animation::quorin(duration);
        EXPECT_EQ(animation.duration(), 0) << duration;
        EXPECT_EQ(animation.progress(0), 1) << duration;
    }
}

// A node of another type makes the reference cast throw, which fails the test.
const ReducibleAnimation& placedAnimation(const ui::Placed& placed) {
    const ui::AnimationNode* node = ui::animationOf(placed);
    EXPECT_NE(node, nullptr);
    return dynamic_cast<const ReducibleAnimation&>(*node);
}

TEST(MotionTest, ReduceMotionAppliesAChangeAtOnceWhateverTheDuration) {
    // One view serves both halves; value 2 against an earlier 1 is a real change, so the
    // environment alone decides.
    const ui::View view = quorinAnimation(ui::EmptyView(), QuorinTokens::Motion::slow, 2);
    ui::Environment reduced;
    reduced.reduceMotion = true;
    const ui::Placed placed = ui::layout(view, ui::ProposedSize::ideal(), reduced);
    const ui::EnvironmentValue before = ui::EnvironmentValue::of(1);
    EXPECT_FALSE(placedAnimation(placed).animationForChange(before, placed.environment));

    const ui::Placed moving = ui::layout(view, ui::ProposedSize::ideal());
    const auto animation = placedAnimation(moving).animationForChange(before, moving.environment);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->duration(), QuorinTokens::Motion::slow);
}

TEST(MotionTest, ZeroDurationIsAnAnimationOfNoLength) {
    const ui::Placed placed =
        ui::layout(quorinAnimation(ui::EmptyView(), 0.0, true), ui::ProposedSize::ideal());
    // Unlike Reduce Motion, a zero duration still yields an animation, one that is complete at
    // time 0.
    const auto animation = placedAnimation(placed).animationForChange(ui::EnvironmentValue::of(false), {});
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->duration(), 0);
    EXPECT_EQ(animation->progress(0), 1);
}

TEST(MotionTest, OnlyChangesOfTheValueAnimate) {
    const ui::Placed placed =
        ui::layout(quorinAnimation(ui::EmptyView(), 0.18, std::string("open")), ui::ProposedSize::ideal());
    const ReducibleAnimation& node = placedAnimation(placed);
    EXPECT_FALSE(node.animationForChange(ui::EnvironmentValue::of(std::string("open")), {}));
    EXPECT_TRUE(node.animationForChange(ui::EnvironmentValue::of(std::string("closed")), {}));
    // A value of another type is a change too.
    EXPECT_TRUE(node.animationForChange(ui::EnvironmentValue::of(1), {}));
}

} // namespace
} // namespace quorin
