// Curves, springs, repeats, transactions and transitions played on a manual clock.
#include "ui/MotionPreference.hpp"
#include "ui/Stateful.hpp"
#include "ui/TimerClock.hpp"
#include "ui/Transaction.hpp"
#include "ui/Transition.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorin::ui {
namespace {

// Checks motion on two levels. Some tests ask an animation for its progress at a given second with
// no view involved; others show views in a ViewDriver whose clock moves only when the test
// advances it. Those make a change inside or outside withAnimation, let the host update so that
// the motion starts, advance the time, and then read a frame or the draw commands. Several also
// check that no timer is left pending once everything is at rest.
TEST(CurveTest, EaseCurvesMeetTheirEndsAndBendTheRightWay) {
    for (const Animation& curve : {Animation::easeIn(1), Animation::easeOut(1), Animation::easeInOut(1)}) {
        EXPECT_EQ(curve.progress(0), 0);
        EXPECT_EQ(curve.progress(1), 1);
    }
    EXPECT_LT(Animation::easeIn(1).progress(0.5), 0.5);
    EXPECT_GT(Animation::easeOut(1).progress(0.5), 0.5);
    EXPECT_NEAR(Animation::easeInOut(1).progress(0.5), 0.5, 1e-6);
    // The duration only stretches the time: one second into a two-second curve is the same point
    // as half a second into a one-second curve.
    EXPECT_NEAR(Animation::easeOut(2).progress(1), Animation::easeOut(1).progress(0.5), 1e-9);
}

TEST(SpringTest, UnderdampedOvershootsCriticalDoesNotAndBothSettle) {
    // The second parameter is the damping fraction: 0.66 is below 1 and swings past the target,
    // while 1.0 is critical and approaches it from one side.
    const Animation bouncy = Animation::spring(0.42, 0.66);
    const Animation critical = Animation::spring(0.14, 1.0);
    double bouncyPeak = 0;
    double criticalPeak = 0;
    for (double t = 0; t < bouncy.duration(); t += 0.005)
        bouncyPeak = std::max(bouncyPeak, bouncy.progress(t));
    for (double t = 0; t < critical.duration(); t += 0.005)
        criticalPeak = std::max(criticalPeak, critical.progress(t));
    EXPECT_GT(bouncyPeak, 1.01);
    EXPECT_LE(criticalPeak, 1.0);
    EXPECT_GT(critical.duration(), 0.1);
    EXPECT_LT(critical.duration(), bouncy.duration());
    // A spring nears its target without end, so its duration is a cut-off. Just before it the
    // value is within 0.002 of the target, which keeps the final step to exactly 1 small.
    EXPECT_NEAR(bouncy.progress(bouncy.duration() - 0.001), 1, 0.002);
    EXPECT_EQ(bouncy.progress(bouncy.duration()), 1);
    EXPECT_EQ(bouncy.springParameters(), (SpringParameters{0.42, 0.66, 0}));
    EXPECT_EQ(bouncy.kind(), Animation::Kind::spring);
}

TEST(SpringTest, InterpolatingSpringMatchesResponseAndDampingFraction) {
    // Stiffness (2π / 0.32)² and damping 4π × 0.88 / 0.32 are response 0.32, fraction 0.88.
    const Animation spring = Animation::interpolatingSpring(1, 385.5314219175531, 34.55751918948773, 3);
    ASSERT_TRUE(spring.springParameters());
    // The way back from the physical values, with mass 1: the square root of the stiffness is
    // 19.635, so the response is 2π / 19.635 = 0.32 and the fraction is 34.5575 / (2 × 19.635) =
    // 0.88.
    EXPECT_NEAR(spring.springParameters()->response, 0.32, 1e-9);
    EXPECT_NEAR(spring.springParameters()->dampingFraction, 0.88, 1e-9);
    EXPECT_EQ(spring.springParameters()->initialVelocity, 3);
    // An initial velocity towards the target starts it off faster than from rest.
    EXPECT_GT(spring.progress(0.02), Animation::spring(0.32, 0.88).progress(0.02));
}

TEST(SpringTest, UnusableParametersShowTheChangeAtOnce) {
    // Zero, negative, not-a-number and infinite values take the same way out: a duration of 0 and
    // a progress that is already 1 at time 0, so no NaN reaches a layout.
    for (const SpringParameters parameters :
         {SpringParameters{0, 1, 0}, SpringParameters{-1, 1, 0}, SpringParameters{NAN, 1, 0},
          SpringParameters{0.3, INFINITY, 0}, SpringParameters{0.3, 0.5, NAN}}) {
        const Animation spring = Animation::spring(parameters);
        EXPECT_EQ(spring.duration(), 0);
        EXPECT_EQ(spring.progress(0), 1);
    }
    // The first argument is the mass, and a mass of 0 gives no usable response either.
    EXPECT_EQ(Animation::interpolatingSpring(0, 100, 10, 0).duration(), 0);
    // An undamped spring still comes to rest.
    EXPECT_GT(Animation::spring(0.3, 0).duration(), 0);
}

TEST(RepeatTest, RepeatsForeverAndAutoreversesEveryOtherCycle) {
    const Animation back = Animation::linear(1).repeatForever(true);
    const Animation again = Animation::linear(1).repeatForever(false);
    EXPECT_NEAR(back.progress(0.25), 0.25, 1e-9);
    // 1.25 is a quarter into the second cycle, which runs backwards: 1 - 0.25 = 0.75. The third
    // cycle runs forwards again, so 2.25 gives 0.25.
    EXPECT_NEAR(back.progress(1.25), 0.75, 1e-9);
    EXPECT_NEAR(back.progress(2.25), 0.25, 1e-9);
    // Without reversal each cycle starts again from 0.
    EXPECT_NEAR(again.progress(1.25), 0.25, 1e-9);
    EXPECT_FALSE(back.isFinished(1e6));
    EXPECT_TRUE(Animation::linear(1).isFinished(1));
}

TEST(TimerClockTest, ManualClockFiresInDueOrderIncludingTimersSetWhileAdvancing) {
    ManualTimerClock clock;
    std::vector<std::pair<char, double>> fired;
    clock.schedule(0.5, [&] {
        fired.emplace_back('b', clock.now());
        // Set from inside a callback, this timer counts from 0.5, the due time of the one that is
        // firing, and not from 0.55, where the advance ends. It is therefore due at 0.6 and waits
        // for the next advance.
        clock.schedule(0.1, [&] { fired.emplace_back('c', clock.now()); });
    });
    clock.schedule(0.2, [&] { fired.emplace_back('a', clock.now()); });
    // Due between the other two, so it would appear in the middle of the list if cancelling had no
    // effect.
    const auto cancelled = clock.schedule(0.3, [&] { fired.emplace_back('x', clock.now()); });
    clock.cancel(cancelled);
    clock.advance(0.55);
    EXPECT_EQ(fired, (std::vector<std::pair<char, double>>{{'a', 0.2}, {'b', 0.5}}));
    clock.advance(0.05);
    EXPECT_EQ(fired.back(), (std::pair<char, double>{'c', 0.6}));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(TimerClockTest, TimerHandleCancelsWhenResetOrDropped) {
    ManualTimerClock clock;
    int fired = 0;
    {
        // The handle leaves its scope before the clock moves, and its destructor cancels the
        // timer. Of the three timers only `kept` is left to fire.
        Timer dropped(clock, 1, [&] { ++fired; });
    }
    Timer reset(clock, 1, [&] { ++fired; });
    reset.reset();
    Timer kept(clock, 1, [&] { ++fired; });
    EXPECT_TRUE(kept.isActive());
    clock.advance(2);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(kept.isActive());
}

View animatedBox(double target, std::optional<Animation> animation) {
    return Stateful("box", [target, animation](const StateScope& scope) {
        // Returns the value to show in this pass, which may lie between the old target and the new
        // one. The offset passes it on, so the box's minX reads it directly.
        const double x = scope.animated("x", target, animation);
        return ColorView({0, 0, 0, 1}).frame(10, 10).identifier("box").offset(x, 0);
    });
}

TEST(AnimatedValueTest, AValueChangeAnimatesOnTheClockAndStopsAskingForFrames) {
    Observable<double> target(0);
    ViewDriver driver([&] { return animatedBox(target.get(), Animation::linear(1)); }, {200, 10});
    EXPECT_EQ(driver.frameOf("box").minX(), 0);
    target.set(100);
    // The motion begins in this update, which still shows the old value. Without it the following
    // half second would not be counted from a known start.
    driver.host().update();
    EXPECT_EQ(driver.frameOf("box").minX(), 0);
    driver.advance(0.5);
    // The slide covers 100 points in one second, so a tolerance of 1.7 points allows for about 17
    // milliseconds.
    EXPECT_NEAR(driver.frameOf("box").minX(), 50, 1.7);
    // Retargeting starts from what is shown.
    target.set(0);
    driver.host().update();
    EXPECT_NEAR(driver.frameOf("box").minX(), 50, 1.7);
    driver.advance(2);
    EXPECT_EQ(driver.frameOf("box").minX(), 0);
    driver.host().draw();
    EXPECT_EQ(driver.clock().pendingTimers(), 0u);
}

TEST(AnimatedValueTest, AFrameSourceTicksInPlaceOfTheTimerWhileTheClockKeepsTheTime) {
    Observable<double> target(0);
    ViewDriver driver([&] { return animatedBox(target.get(), Animation::linear(1)); }, {200, 10});
    int requests = 0;
    // From here on the host asks this callback for frames instead of setting timers, and the test
    // has to deliver each tick itself.
    driver.host().setFrameRequester([&] { ++requests; });
    target.set(100);
    driver.host().draw();
    EXPECT_GT(requests, 0);
    EXPECT_EQ(driver.clock().pendingTimers(), 0u) << "no frame timer beside the frame source";
    // Moves the clock alone. The time has passed, but the box is not drawn anew until frameTick()
    // marks the host as needing an update.
    driver.clock().advance(0.5);
    EXPECT_TRUE(driver.host().frameTick());
    EXPECT_TRUE(driver.host().needsUpdate());
    EXPECT_NEAR(driver.frameOf("box").minX(), 50, 1.7);
    driver.clock().advance(1);
    EXPECT_NEAR(driver.frameOf("box").minX(), 50, 1.7) << "time alone draws nothing";
    // Drawing here does not end the motion; the next tick is still accepted and brings the box to
    // exactly 100.
    driver.host().draw();
    EXPECT_TRUE(driver.host().frameTick()) << "the tick after the end draws the last frame";
    EXPECT_EQ(driver.frameOf("box").minX(), 100);
    driver.host().draw();
    EXPECT_FALSE(driver.host().frameTick()) << "the ticks stop once nothing moves";
    EXPECT_FALSE(driver.host().needsUpdate());
}

TEST(TransactionTest, ChangesInsideWithAnimationCarryItOtherChangesJump) {
    ViewDriver driver(
        [] {
            return Stateful("owner", [](const StateScope& scope) {
                const State<double> target = scope.state("target", 0.0);
                // No animation is passed here, so the value takes the one carried by the
                // transaction in which the state changed, or jumps if there is none.
                const double x = scope.animated("x", target.get());
                return ColorView({0, 0, 0, 1})
                    .frame(10, 10)
                    .identifier("box")
                    .offset(x, 0)
                    .onTapGesture([target] { target.set(target.get() == 0 ? 100 : 0); });
            });
        },
        {200, 10});
    driver.click("box");
    EXPECT_EQ(driver.frameOf("box").minX(), 100);
    // The second tap sends the target from 100 back to 0. The box still shows 100 at first, and
    // after a quarter of a second 75.
    withAnimation(Animation::linear(1), [&] { driver.click("box"); });
    EXPECT_EQ(driver.frameOf("box").minX(), 100);
    driver.advance(0.25);
    EXPECT_NEAR(driver.frameOf("box").minX(), 75, 1.7);
    // The transaction lasts only as long as the withAnimation call.
    EXPECT_FALSE(currentTransaction());
}

TEST(TransactionTest, WithoutAnimationStopsARepeatingMotionAtOnce) {
    ViewDriver driver(
        [] {
            return Stateful("owner", [](const StateScope& scope) {
                const State<double> target = scope.state("target", 0.0);
                const double x = scope.animated("x", target.get());
                return ColorView({0, 0, 0, 1})
                    .frame(10, 10)
                    .identifier("box")
                    .offset(x, 0)
                    .onTapGesture([target] { target.set(target.get() == 0 ? 100 : 0); });
            });
        },
        {200, 10});
    withAnimation(Animation::linear(1).repeatForever(true), [&] { driver.click("box"); });
    // 1.5 seconds is the middle of the second cycle, which runs in reverse, so the box is again at
    // about 50.
    driver.advance(1.5);
    EXPECT_NEAR(driver.frameOf("box").minX(), 50, 1.7) << "on its way back";
    withoutAnimation([&] { driver.click("box"); });
    EXPECT_EQ(driver.frameOf("box").minX(), 0);
    // Time goes on after the stop to show that the repeating motion does not take over again.
    driver.advance(0.5);
    EXPECT_EQ(driver.frameOf("box").minX(), 0);
    driver.host().draw();
    EXPECT_EQ(driver.clock().pendingTimers(), 0u) << "nothing moves any more";

    EXPECT_FALSE(currentTransaction());
}

TEST(TransitionTest, InsertionInsideAnAnimationFadesInAndRemovalFadesOut) {
    Observable<bool> shown(false);
    ViewDriver driver(
        [&] {
            std::vector<View> rows;
            if (shown.get())
                rows.push_back(transition(ColorView({0, 0, 0, 1}).frame(10, 10), Transition::opacity()));
            return ZStack(rows);
        },
        {10, 10});
    // Reads the fade from the first draw command: nothing drawn counts as 0, an enclosing opacity
    // command gives its own value, and anything else is fully shown and counts as 1.
    const auto opacityOf = [&]() -> double {
        const DisplayList list = driver.host().draw();
        if (list.empty()) return 0;
        const auto* outer = std::get_if<OpacityCommand>(&list.commands()[0]);
        if (!outer) return 1;
        // The fill itself carries the view's own opacity of 1 inside.
        return outer->opacity;
    };
    withAnimation(Animation::linear(1), [&] { shown.set(true); });
    driver.host().update();
    EXPECT_NEAR(opacityOf(), 0, 1e-9);
    driver.advance(0.5);
    EXPECT_NEAR(opacityOf(), 0.5, 0.02);
    driver.advance(1);
    EXPECT_EQ(opacityOf(), 1);

    withAnimation(Animation::linear(1), [&] { shown.set(false); });
    driver.host().update();
    driver.advance(0.25);
    EXPECT_NEAR(opacityOf(), 0.75, 0.02);
    driver.advance(1);
    // Counts the commands because opacityOf() would give 0 both for an empty list and for a view
    // still drawn at opacity 0. The removed view must be gone from the drawing.
    EXPECT_EQ(driver.host().draw().commands().size(), 0u);

    // Outside withAnimation the same transition is skipped, and the view is complete in its first
    // frame.
    shown.set(true);
    driver.host().update();
    EXPECT_EQ(opacityOf(), 1);
}

TEST(TransitionTest, EffectsAtHalfWay) {
    const Rect frame = makeRect(10, 10, 20, 20);
    const Rect container = makeRect(0, 0, 100, 100);
    DisplayList content;
    content.fill(frame, {0, 0, 0, 1});
    // Both at() and std::get throw when the command is absent or of another kind, so an unexpected
    // drawing fails the test.
    const auto transformOf = [](const DisplayList& list) {
        return std::get<TransformCommand>(list.commands().at(0));
    };

    // The first argument says how far the view is from its place: 1 is fully away, 0 is in place.
    // To leave by the bottom, the top edge at 10 must travel 90 points to 100, so 0.5 gives 45.
    const TransformCommand moved =
        transformOf(Transition::move(Edge::bottom).inserting(0.5, frame, container, content));
    EXPECT_EQ(moved.translation, (Point{0, 45}));
    // Fully away by the leading edge: the frame's right side at 30 has to reach 0, hence -30.
    const TransformCommand leading =
        transformOf(Transition::move(Edge::leading).removing(1, frame, container, content));
    EXPECT_EQ(leading.translation, (Point{-30, 0}));
    const TransformCommand shifted =
        transformOf(Transition::offset(0, -8).inserting(0.5, frame, container, content));
    EXPECT_EQ(shifted.translation, (Point{0, -4}));
    // The anchor is given in fractions of the frame: (0.5, 0) of a 20 by 20 frame at (10, 10) is
    // the middle of its top edge, (20, 10).
    const TransformCommand scaled =
        transformOf(Transition::scale(0.9, {0.5, 0}).inserting(1, frame, container, content));
    EXPECT_NEAR(scaled.scaleX, 0.9, 1e-12);
    EXPECT_EQ(scaled.anchor, (Point{20, 10}));
    EXPECT_EQ(Transition::identity().inserting(0.5, frame, container, content).commands().size(), 1u);
    // In place, the scale adds no transform around the content, so the fill itself comes first.
    EXPECT_TRUE(std::holds_alternative<FillCommand>(
        Transition::scale(0.5).inserting(0, frame, container, content).commands().at(0)));

    // Arriving uses the move and leaving the offset, while the opacity joins both and wraps the
    // transform from outside. Half of the 30 points to the top edge gives -15 on the way in, and
    // half of 5 gives 2.5 on the way out.
    const Transition both = Transition::asymmetric(Transition::move(Edge::top), Transition::offset(5, 0))
                                .combined(Transition::opacity());
    const DisplayList in = both.inserting(0.5, frame, container, content);
    const DisplayList out = both.removing(0.5, frame, container, content);
    const auto& inOpacity = std::get<OpacityCommand>(in.commands().at(0));
    EXPECT_EQ(inOpacity.opacity, 0.5);
    EXPECT_EQ(transformOf(*inOpacity.content).translation, (Point{0, -15}));
    EXPECT_EQ(transformOf(*std::get<OpacityCommand>(out.commands().at(0)).content).translation,
              (Point{2.5, 0}));
}

// Content that a new key replaces, fading by the animation tied to the key.
struct Keyed {
    Observable<int> key{0};
    std::optional<Animation> animation;

    View body() {
        // The key is part of the identity, so a new key makes this one view leave and another
        // arrive, each with its own fade, where a fixed identity would only update the view in
        // place.
        const View content = transition(ColorView({0, 0, 0, 1}).frame(10, 10), Transition::opacity())
                                 .id("content" + std::to_string(key.get()));
        return ui::animation(content, animation, key.get());
    }
};

// Collects the outermost opacity commands in drawing order. Content drawn without a fade adds
// nothing, so an empty result means that nothing is fading, not that nothing is shown.
std::vector<double> drawnOpacities(ViewDriver& driver) {
    std::vector<double> shown;
    const DisplayList drawn = driver.host().draw();
    for (const DrawCommand& command : drawn.commands())
        if (const auto* faded = std::get_if<OpacityCommand>(&command)) shown.push_back(faded->opacity);
    return shown;
}

TEST(TiedAnimationTest, ANewValueBringsItsOwnAnimationToWhatComesAndGoes) {
    Keyed keyed{.animation = Animation::linear(1)};
    ViewDriver driver([&] { return keyed.body(); }, {10, 10});
    EXPECT_TRUE(drawnOpacities(driver).empty()) << "the first content is there at once";
    keyed.key.set(1);
    driver.host().update();
    driver.advance(0.25);
    const std::vector<double> halfway = drawnOpacities(driver);
    ASSERT_EQ(halfway.size(), 2u) << "the new content fading in, the old one out";
    // A quarter of the way through, the new content is at 0.25 and the old at 0.75; the new one
    // comes first in the list.
    EXPECT_NEAR(halfway[0], 0.25, 0.02);
    EXPECT_NEAR(halfway[1], 0.75, 0.02);
    driver.advance(1);
    EXPECT_TRUE(drawnOpacities(driver).empty());
}

TEST(TiedAnimationTest, NoAnimationReplacesTheContentAtOnceEvenInsideATransaction) {
    Keyed keyed;
    ViewDriver driver([&] { return keyed.body(); }, {10, 10});
    // Called for the drawing alone: the first content has to be on show before the key changes, so
    // that there is something to replace.
    drawnOpacities(driver);
    // The key's own setting, no animation, wins over the one-second animation around the change.
    withAnimation(Animation::linear(1), [&] { keyed.key.set(1); });
    driver.host().update();
    EXPECT_TRUE(drawnOpacities(driver).empty());
    EXPECT_EQ(driver.host().draw().commands().size(), 1u) << "the old content went with no fade";
}

TEST(TiedAnimationTest, OtherChangesKeepTheTransaction) {
    // The key stays at 0 throughout, so the missing animation tied to it never comes into play.
    Keyed keyed{.animation = std::nullopt};
    Observable<bool> extra(false);
    ViewDriver driver(
        [&] {
            std::vector<View> layers{keyed.body()};
            if (extra.get())
                layers.push_back(transition(ColorView({0, 0, 0, 1}).frame(10, 10), Transition::opacity()));
            return ZStack(std::move(layers));
        },
        {10, 10});
    drawnOpacities(driver);
    withAnimation(Animation::linear(1), [&] { extra.set(true); });
    driver.host().update();
    driver.advance(0.5);
    const std::vector<double> shown = drawnOpacities(driver);
    ASSERT_EQ(shown.size(), 1u) << "the unchanged key leaves the transaction to the layer that arrived";
    EXPECT_NEAR(shown[0], 0.5, 0.02);
}

TEST(CurveTest, ATimingCurveThroughTwoControlPoints) {
    // Control points on the diagonal make the curve a straight line, so half a second out of two
    // gives 0.25.
    const Animation linear = Animation::timingCurve(1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 2);
    EXPECT_NEAR(linear.progress(0.5), 0.25, 1e-6);
    const Animation fast = Animation::timingCurve(0.2, 0.7, 0.2, 1, 1);
    // The first control point rises 0.7 over a run of 0.2, so the curve is past 0.3 after a tenth
    // of its time.
    EXPECT_GT(fast.progress(0.1), 0.3);
    EXPECT_EQ(fast.progress(1), 1);
    EXPECT_EQ(fast.duration(), 1);
}

TEST(MotionPreferenceTest, ReadEachTimeFromTheInstalledSettings) {
    // The test keeps its own share of the settings, so it can flip the switch after installing
    // them and see that each call reads the current value.
    auto settings = std::make_shared<ScriptedAppearanceSource>();
    setMotionSettings(settings);
    EXPECT_FALSE(reduceMotionNow());
    settings->enableAnimations = false;
    EXPECT_TRUE(reduceMotionNow());
    settings->enableAnimations = true;
    EXPECT_FALSE(reduceMotionNow());
    // Takes the settings out again, since the installed ones would otherwise still apply in later
    // tests of the same process.
    setMotionSettings(nullptr);
}

} // namespace
} // namespace quorin::ui
