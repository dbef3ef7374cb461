// The slider's snapping, pointer mapping, thumb position, accessibility value, and its drags
// and keys through a headless host.
#include "design/WebSlider.hpp"

#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorin {
namespace {

// The range most tests here share: half a unit wide, so a step of 0.05 divides it into ten.
const SliderRange textSize{0.85, 1.35};

TEST(WebSliderMathTest, Snap) {
    const struct {
        double value;
        SliderRange range;
        double step;
        double snapped;
    } cases[] = {
        {0.3, {0, 1}, 0.1, 0.3},
        {0.1 + 0.1 + 0.1, {0, 1}, 0.1, 0.3}, // six decimals: exactly 0.3
        {1.12, textSize, 0.05, 1.1},
        {1.125, textSize, 0.05, 1.15}, // halves away from zero
        {2, textSize, 0.05, 1.35},
        {-1, textSize, 0.05, 0.85},
        {std::nan(""), textSize, 0.05, 0.85},
        {0.333, {0, 1}, 0, 0.333}, // no grid: only clamped, not rounded
        {1.5, {0, 1}, -1, 1},
        {std::nan(""), {0, 1}, 0, 0},
        {0.7, {0.5, 0.5}, 0.1, 0.5}, // equal bounds give lo
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebSlider::snap(c.value, c.range, c.step), c.snapped) << c.value << " step " << c.step;
}

// The thumb's centre stays 8 points from either end, so a width of 216 leaves 200 to travel. At x
// = 108 the share is (108 - 8) / 200 = 0.5, and 0.85 + 0.5 × 0.5 = 1.1. Places beyond the ends are
// clamped to the bounds.
TEST(WebSliderMathTest, ValueUnderThePointer) {
    const struct {
        double x;
        double width;
        SliderRange range;
        double step;
        double value;
    } cases[] = {
        {108, 216, textSize, 0.05, 1.1},  {0, 216, textSize, 0.05, 0.85},
        {300, 216, textSize, 0.05, 1.35}, {8, 216, textSize, 0.05, 0.85},
        {208, 216, textSize, 0.05, 1.35}, {9, 16, {0, 1}, 0, 1}, // width of 16 or less divides by 1
        {8.5, 10, {0, 1}, 0, 0.5},        {50, 100, {2, 2}, 0.1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebSlider::value(c.x, c.width, c.range, c.step), c.value) << c.x << " of " << c.width;
}

// The inverse of the pointer mapping: 8 + (1.1 - 0.85) / 0.5 × 200 = 108. A width below 16 leaves
// no travel, and equal bounds give no share to compute, so both put the thumb at 8.
TEST(WebSliderMathTest, ThumbCentre) {
    EXPECT_DOUBLE_EQ(WebSlider::thumbCentre(1.1, 216, textSize), 108);
    EXPECT_EQ(WebSlider::thumbCentre(0.85, 216, textSize), 8);
    EXPECT_EQ(WebSlider::thumbCentre(0.5, 10, {0, 1}), 8);
    EXPECT_EQ(WebSlider::thumbCentre(1, 100, {1, 1}), 8);
    // Outside the range the thumb leaves the track.
    EXPECT_GT(WebSlider::thumbCentre(2, 216, textSize), 216);
}

// The percentage is rounded with halves away from zero, so -0.5 reads as -1. C++ leaves the
// conversion of an out-of-range double to an integer undefined; these cases fix the outcome at the
// ends of the 64-bit range, with the lower end for a value that is not a number.
TEST(WebSliderMathTest, AccessibilityValue) {
    EXPECT_EQ(WebSlider::accessibilityValue(1.0), "100 percent");
    EXPECT_EQ(WebSlider::accessibilityValue(0.85), "85 percent");
    EXPECT_EQ(WebSlider::accessibilityValue(-0.005), "-1 percent");
    EXPECT_EQ(WebSlider::accessibilityValue(1e300), "9223372036854775807 percent");
    EXPECT_EQ(WebSlider::accessibilityValue(-std::numeric_limits<double>::infinity()),
              "-9223372036854775808 percent");
    EXPECT_EQ(WebSlider::accessibilityValue(std::nan("")), "-9223372036854775808 percent");
}

// Holds the slider's value in a plain field behind a binding and logs writes and commits
// separately, so a test can tell changes during a drag from the final commit.
class WebSliderTest : public ::testing::Test {
  protected:
    WebSliderTest()
        : driver(
              [this] {
                  // The getter reads the field at the time of the call, so a test can set value
                  // directly.
                  const ui::Binding<double> binding([this] { return value; },
                                                    [this](double next) {
                                                        value = next;
                                                        writes.push_back(next);
                                                        // The host cannot see a plain field change, so the
                                                        // setter asks for a rebuild itself; tests that
                                                        // change step or disabled do the same.
                                                        driver.host().context()->invalidate();
                                                    });
                  return WebSlider::make("size", binding, textSize, step, "Text size",
                                         [this](double committed) { commits.push_back(committed); })
                      .frame(216, 20)
                      .disabled(disabled);
              },
              {216, 20}) {}

    // Halfway down the 20-point height, so only x matters.
    ui::Point at(double x) { return {x, 10}; }

    double value = 1.1;
    double step = 0.05;
    bool disabled = false;
    std::vector<double> writes;
    std::vector<double> commits;
    // Declared last so that the fields its builder reads through this are initialised before it is
    // constructed.
    ui::ViewDriver driver;
};

TEST_F(WebSliderTest, APressWithoutMovingSetsThePressedPlaceAndCommitsOnceOnRelease) {
    driver.pressAt(at(8));
    EXPECT_TRUE(commits.empty());
    driver.releaseAt(at(8));
    EXPECT_EQ(writes, (std::vector<double>{0.85}));
    EXPECT_EQ(commits, (std::vector<double>{0.85}));
}

TEST_F(WebSliderTest, ADragWritesOnlyChangesAndCommitsOnceAtTheEnd) {
    // Pressing at 108 maps to 1.1, which is already the value, so nothing is written. At 109 the
    // result 1.1025 snaps back to 1.1, at 130 the result 1.155 snaps to 1.15, and 400 is clamped
    // to 1.35.
    driver.pressAt(at(108));
    driver.moveTo(at(109));
    driver.moveTo(at(130));
    driver.moveTo(at(400));
    driver.releaseAt(at(400));
    EXPECT_EQ(writes, (std::vector<double>{1.15, 1.35}));
    EXPECT_EQ(commits, (std::vector<double>{1.35}));
}

TEST_F(WebSliderTest, ArrowKeysStepCommitAndAlwaysCountAsHandled) {
    // Tab gives the slider the focus, which the arrow keys need.
    driver.key(GDK_KEY_Tab);
    EXPECT_TRUE(driver.key(GDK_KEY_Right));
    EXPECT_TRUE(driver.key(GDK_KEY_Up, {}, true));
    EXPECT_TRUE(driver.key(GDK_KEY_Down));
    EXPECT_TRUE(driver.key(GDK_KEY_Left));
    EXPECT_EQ(commits, (std::vector<double>{1.15, 1.2, 1.15, 1.1}));
    // At the upper bound the key is still taken but changes nothing, so there is no commit.
    value = 1.35;
    commits.clear();
    EXPECT_TRUE(driver.key(GDK_KEY_Right));
    EXPECT_TRUE(commits.empty());
    EXPECT_FALSE(driver.key(GDK_KEY_a));
}

TEST_F(WebSliderTest, WithoutAStepTheKeysChangeNothingInsideTheRange) {
    step = 0;
    driver.host().context()->invalidate();
    driver.key(GDK_KEY_Tab);
    EXPECT_TRUE(driver.key(GDK_KEY_Right));
    EXPECT_TRUE(commits.empty());
    // Outside the range the first key brings it back inside.
    value = 2;
    // With no step the key moves nothing, but the clamping turns 2 into 1.35, and that change is
    // committed.
    EXPECT_TRUE(driver.key(GDK_KEY_Left));
    EXPECT_EQ(commits, (std::vector<double>{1.35}));
}

TEST_F(WebSliderTest, DisabledIsHalfTransparentAndTakesNoFocus) {
    disabled = true;
    driver.host().context()->invalidate();
    // With the slider disabled, Tab finds nothing to focus and reports itself unhandled.
    EXPECT_FALSE(driver.key(GDK_KEY_Tab));
    const ui::DisplayList list = driver.host().draw();
    ASSERT_FALSE(list.empty());
    const auto* faded = std::get_if<ui::OpacityCommand>(&list.commands()[0]);
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(faded->opacity, 0.5);
}

TEST_F(WebSliderTest, TheFillReachesTheThumbCentre) {
    const ui::Placed& root = driver.host().tree();
    const ui::Placed* slider = root.find("Text size");
    ASSERT_NE(slider, nullptr);
    std::vector<ui::Rect> frames;
    // Looks for the node with three children, which are the track, the fill and the thumb in that
    // order, and goes no deeper there. It is a std::function because the lambda has to call itself
    // by name.
    std::function<void(const ui::Placed&)> visit = [&](const ui::Placed& placed) {
        if (placed.children.size() == 3) {
            for (const ui::Placed& child : placed.children)
                frames.push_back(child.frame);
            return;
        }
        for (const ui::Placed& child : placed.children)
            visit(child);
    };
    visit(*slider);
    // Also fails if a second node with three children turns up, since its frames would be added to
    // the list.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], ui::makeRect(0, 8, 216, 4));
    // The value 1.1 puts the thumb's centre at 108, so the fill is 108 wide and the 16-point thumb
    // starts at 108 - 8 = 100.
    EXPECT_NEAR(frames[1].width(), 108, 1e-9);
    EXPECT_NEAR(frames[2].minX(), 100, 1e-9);
    EXPECT_EQ(frames[2].size, (ui::Size{16, 16}));
}

// Assistive technology reads the label and the percentage, and its adjustments commit even
// when the value stays at a bound.
TEST_F(WebSliderTest, AccessibilityAdjustmentsCommitAlsoAtTheBounds) {
    // Unlike the arrow keys, an adjustment commits even when the value stays the same.
    const struct {
        double start;
        double step;
        bool up;
        double after;
    } cases[] = {
        {1.1, 0.05, true, 1.15},   {1.1, 0.05, false, 1.05},
        {1.35, 0.05, true, 1.35},  // at the upper bound: unchanged, still committed
        {0.85, 0.05, false, 0.85}, // at the lower bound
        {1.0, 0, true, 1.0},       // no grid: only clamped
        {2.0, 0.05, false, 1.35},  // outside the range: brought back inside
    };
    for (const auto& c : cases) {
        value = c.start;
        step = c.step;
        commits.clear();
        // The fields were set behind the binding's back, so the rebuild has to be asked for before
        // the adjustment uses the new step.
        driver.host().context()->invalidate();
        EXPECT_TRUE(c.up ? driver.increment("Text size") : driver.decrement("Text size"));
        EXPECT_EQ(value, c.after) << c.start << (c.up ? " up" : " down");
        EXPECT_EQ(commits, std::vector<double>{c.after}) << c.start << (c.up ? " up" : " down");
    }
    value = 0.85;
    driver.host().context()->invalidate();
    const ui::Accessibility read = driver.accessibility("Text size");
    EXPECT_EQ(read.label, "Text size");
    EXPECT_EQ(read.value, "85 percent");
    EXPECT_TRUE(read.adjustable());
    driver.increment("Text size");
    // Read again after the adjustment, because the earlier copy still describes 0.85.
    EXPECT_EQ(driver.accessibility("Text size").value, "90 percent");
}

} // namespace
} // namespace quorin
