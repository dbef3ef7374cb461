// The spring presets and durations, with Reduce Motion read at the moment each is built.
#include "design/WebMotion.hpp"

#include "ui/MotionPreference.hpp"
#include "ui/Transaction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace quorin {
namespace {

using Kind = ui::Animation::Kind;

// Puts a scripted settings source in place before each test and takes it away afterwards, so
// Reduce Motion never depends on the machine or on the test before. Tests that start without
// calling reduce rely on a new source having animations enabled.
class WebMotionTest : public ::testing::Test {
  protected:
    // The settings member has a default initialiser, so it already exists when this body runs,
    // although it is declared further down.
    WebMotionTest() { ui::setMotionSettings(settings); }
    ~WebMotionTest() override { ui::setMotionSettings(nullptr); }

    // The source stores the opposite sense: reducing motion means animations are not enabled.
    void reduce(bool on) { settings->enableAnimations = !on; }

    std::shared_ptr<ui::ScriptedAppearanceSource> settings = std::make_shared<ui::ScriptedAppearanceSource>();
};

// One row of the preset table. The builder is a function and not a finished animation, because the
// same preset has to be built twice, once under each setting.
struct Preset {
    std::string name;
    std::function<ui::Animation()> build;
    double response;
    double damping;
    Kind reducedKind;
    double reducedDuration;
};

TEST_F(WebMotionTest, SpringPresetsAndTheirReplacementsUnderReduceMotion) {
    // press(true) must match pressIn and press(false) must match plain press, so the four rows
    // hold only two sets of numbers.
    const Preset presets[] = {
        {"press", [] { return QuorinSpring::press(); }, 0.24, 0.52, Kind::linear, 0.08},
        {"pressIn", [] { return QuorinSpring::pressIn(); }, 0.14, 1.0, Kind::linear, 0.08},
        {"press(true)", [] { return QuorinSpring::press(true); }, 0.14, 1.0, Kind::linear, 0.08},
        {"press(false)", [] { return QuorinSpring::press(false); }, 0.24, 0.52, Kind::linear, 0.08},
        {"glassRelease", [] { return QuorinSpring::glassRelease(); }, 0.38, 0.7, Kind::linear, 0.08},
        {"slide", [] { return QuorinSpring::slide(); }, 0.38, 0.7, Kind::easeInOut, 0.15},
        {"menu", [] { return QuorinSpring::menu(); }, 0.32, 0.82, Kind::linear, 0.15},
        {"pop", [] { return QuorinSpring::pop(); }, 0.42, 0.66, Kind::easeOut, 0.15},
        {"bar", [] { return QuorinSpring::bar(); }, 0.35, 0.9, Kind::easeOut, 0.15},
    };
    for (const Preset& preset : presets) {
        // The pass before left Reduce Motion on, so it has to be turned off before the spring is
        // built.
        reduce(false);
        const ui::Animation spring = preset.build();
        EXPECT_EQ(spring.kind(), Kind::spring) << preset.name;
        // The closing 0 is the initial velocity: a preset starts from rest, unlike settle below.
        EXPECT_EQ(spring.springParameters(), (ui::SpringParameters{preset.response, preset.damping, 0}))
            << preset.name;
        reduce(true);
        const ui::Animation replaced = preset.build();
        EXPECT_EQ(replaced.kind(), preset.reducedKind) << preset.name;
        EXPECT_EQ(replaced.duration(), preset.reducedDuration) << preset.name;
    }
}

TEST_F(WebMotionTest, ReorderAndAppearGiveNoAnimationUnderReduceMotion) {
    EXPECT_EQ(QuorinSpring::reorder()->springParameters(), (ui::SpringParameters{0.3, 0.82, 0}));
    EXPECT_EQ(QuorinSpring::appear()->springParameters(), (ui::SpringParameters{0.3, 0.72, 0}));
    reduce(true);
    // These two return an empty optional instead of a shorter animation, so a caller must check
    // before using the value.
    EXPECT_FALSE(QuorinSpring::reorder());
    EXPECT_FALSE(QuorinSpring::appear());
}

TEST_F(WebMotionTest, ChangeLoopAndAnimateFollowTheSettingAtEachCall) {
    EXPECT_EQ(WebMotion::change(0.3).kind(), Kind::easeInOut);
    EXPECT_EQ(WebMotion::change(0.3).duration(), 0.3);
    EXPECT_TRUE(WebMotion::loop(ui::Animation::linear(1).repeatForever()));
    reduce(true);
    EXPECT_EQ(WebMotion::change(0.3).kind(), Kind::linear);
    EXPECT_EQ(WebMotion::change(0.3).duration(), 0.12);
    EXPECT_FALSE(WebMotion::loop(ui::Animation::linear(1).repeatForever()));
    std::optional<ui::Animation> seen;
    // The body runs inside animate, where the current transaction is the chosen animation. It is
    // copied out here because none is current once animate has returned, as the last check shows.
    WebMotion::animate(WebMotion::sheetIn, [&] { seen = ui::currentTransaction(); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->duration(), 0.12);
    reduce(false);
    WebMotion::animate(WebMotion::sheetIn, [&] { seen = ui::currentTransaction(); });
    // The same sheetIn value gave 0.12 a moment ago and gives 0.18 now, so the setting is
    // consulted by animate and not stored in the constant.
    EXPECT_EQ(seen->duration(), 0.18);
    EXPECT_FALSE(ui::currentTransaction());
}

TEST_F(WebMotionTest, SettleStartsAtTheFingersSpeedWithinLimits) {
    const struct {
        double velocity;
        double distance;
        // The initial speed is velocity over distance, held between -20 and 20: 100 / 50 gives 2,
        // 50 / -100 gives -0.5, and 100000 / 10 would be 10000 but stops at 20. The very short
        // distances 0.5 and -0.4 give 0, where dividing would ask for 200 and -250.
        double initial;
    } cases[] = {
        {100, 50, 2},     {-100, 50, -2},  {100, 0.5, 0},    {100, -0.4, 0},
        {100000, 10, 20}, {-1e9, 10, -20}, {50, -100, -0.5},
    };
    for (const auto& c : cases) {
        const ui::Animation settle = QuorinSpring::settle(c.velocity, c.distance);
        ASSERT_TRUE(settle.springParameters());
        EXPECT_DOUBLE_EQ(settle.springParameters()->initialVelocity, c.initial)
            << c.velocity << " over " << c.distance;
        // Response and damping stay the same whatever the velocity and distance; only the initial
        // speed varies.
        EXPECT_NEAR(settle.springParameters()->response, 0.32, 1e-9);
        EXPECT_NEAR(settle.springParameters()->dampingFraction, 0.88, 1e-9);
    }
    reduce(true);
    EXPECT_EQ(QuorinSpring::settle(100, 50).kind(), Kind::easeOut);
    EXPECT_EQ(QuorinSpring::settle(100, 50).duration(), 0.15);
}

TEST_F(WebMotionTest, ProjectedRestingPlace) {
    EXPECT_EQ(QuorinSpring::projected(40, 0, 0.998), 40);
    // The distance added is velocity / 1000 × rate / (1 - rate). Here that is 1 × 0.99 / 0.01 =
    // 99, and below it is -2 × 0.5 / 0.5 = -2, which takes 10 to 8. A rate of 1 would divide by
    // zero, hence the unusable rates that follow.
    EXPECT_NEAR(QuorinSpring::projected(0, 1000, 0.99), 99, 1e-9);
    EXPECT_NEAR(QuorinSpring::projected(10, -2000, 0.5), 8, 1e-9);
    // A rate that keeps all or nothing, or no rate at all, leaves the value where it is.
    for (const double rate : {1.0, 0.0, -0.5, 1.5, std::nan("")})
        EXPECT_EQ(QuorinSpring::projected(10, 500, rate), 10) << rate;
}

TEST_F(WebMotionTest, PressBrightnessPerScheme) {
    // A press lightens in the dark scheme and darkens in the light one, so the sign matters as
    // much as the size.
    EXPECT_EQ(macPressBrightness(ui::ColorScheme::dark), 0.06);
    EXPECT_EQ(macPressBrightness(ui::ColorScheme::light), -0.05);
}

} // namespace
} // namespace quorin
