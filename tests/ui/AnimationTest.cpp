// Animation values and the record a view keeps of the value it animates.
#include "ui/Animation.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

TEST(AnimationTest, ProgressRunsThroughTheEasingOverTheDuration) {
    // The easing receives the elapsed share of the duration, not the time itself: 1 of 2 gives
    // 0.5, which squares to 0.25.
    const Animation squared([](double time) { return time * time; }, 2);
    EXPECT_EQ(squared.progress(0), 0);
    EXPECT_EQ(squared.progress(1), 0.25);
    EXPECT_EQ(squared.progress(2), 1);
    EXPECT_EQ(Animation::linear(4).progress(1), 0.25);
    // A time that is not a number counts as the start, so NaN does not spread into the progress.
    EXPECT_EQ(Animation::linear(4).progress(std::nan("")), 0);
}

TEST(AnimationTest, FixedAnimationIsFoundOnThePlacedViewAndSkipsUnchangedValues) {
    const View view = animation(EmptyView().frame(10, 10), Animation::linear(0.5), 3);
    const Placed placed = layout(view, ProposedSize::ideal());
    const AnimationNode* node = animationOf(placed);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value(), EnvironmentValue::of(3));
    // The node holds 3, so comparing with 3 yields no animation, while comparing with 2 yields the
    // fixed one.
    EXPECT_FALSE(node->animationForChange(EnvironmentValue::of(3), placed.environment));
    EXPECT_EQ(node->animationForChange(EnvironmentValue::of(2), placed.environment)->duration(), 0.5);
    // The node belongs to the wrapping view alone; the framed child carries none.
    EXPECT_EQ(animationOf(placed.children[0]), nullptr);
}

// The node exists even without an animation, and 1 against 0 is a real change, so the empty result
// comes from the absent animation.
TEST(AnimationTest, AbsentAnimationAppliesChangesAtOnce) {
    const Placed placed = layout(animation(EmptyView(), std::nullopt, 1), ProposedSize::ideal());
    EXPECT_FALSE(animationOf(placed)->animationForChange(EnvironmentValue::of(0), placed.environment));
}

} // namespace
} // namespace quorin::ui
