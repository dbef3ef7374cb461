// The arrival of sheets and pop-ups, frame by frame on a manual clock.
#include "design/WebArrival.hpp"

#include "ui/MotionPreference.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// The defaults describe a box at rest, so a list without opacity or transform commands reads as
// fully opaque and unscaled.
struct Frame {
    double opacity = 1;
    double scale = 1;
    ui::Point anchor;
    double y = 0;
};

// The box's opacity, scale about its anchor and vertical place as drawn.
Frame frameOf(const ui::DisplayList& list) {
    // Follows the first command of each level down to the first fill. Opacities multiply on the
    // way, while a deeper transform replaces the scale and anchor of an outer one. `y` is the
    // fill's own top edge, before that scale is applied.
    Frame frame;
    const ui::DisplayList* level = &list;
    for (;;) {
        // An empty level ends the walk with what was gathered so far; `front()` needs at least one
        // command.
        if (level->commands().empty()) return frame;
        const ui::DrawCommand& command = level->commands().front();
        if (const auto* faded = std::get_if<ui::OpacityCommand>(&command)) {
            frame.opacity *= faded->opacity;
            level = faded->content.get();
        } else if (const auto* moved = std::get_if<ui::TransformCommand>(&command)) {
            frame.scale = moved->scaleX;
            frame.anchor = moved->anchor;
            level = moved->content.get();
        } else if (const auto* fill = std::get_if<ui::FillCommand>(&command)) {
            frame.y = fill->rect.minY();
            return frame;
        } else {
            return frame;
        }
    }
}

// Motion settings are shared by the whole process, so each test installs its own source and the
// destructor takes it out again. `settings` is initialised before the constructor's body runs, so
// the source passed there is never null.
class WebArrivalTest : public ::testing::Test {
  protected:
    WebArrivalTest() { ui::setMotionSettings(settings); }
    ~WebArrivalTest() override { ui::setMotionSettings(nullptr); }

    std::shared_ptr<ui::ScriptedAppearanceSource> settings = std::make_shared<ui::ScriptedAppearanceSource>();
};

// With the 10 points of padding the tests add, the box fills the 60 by 40 window and rests at y =
// 10.
ui::View box() {
    return ui::ColorView({0, 0, 0, 1}).frame(40, 20);
}

TEST_F(WebArrivalTest, PopInRisesGrowsAndFadesInOnTheSpring) {
    ui::ViewDriver driver([] { return webPopIn(box(), "pop").padding(10); }, {60, 40});
    // Drawn before the clock moves, so this is the very first frame. The box starts 4 points low,
    // at 10 + 4 = 14, and its anchor is the middle of its bottom edge: x = 10 + 20, y = 14 + 20.
    const Frame start = frameOf(driver.host().draw());
    EXPECT_EQ(start.opacity, 0);
    EXPECT_NEAR(start.scale, 0.9, 1e-12);
    EXPECT_EQ(start.anchor, (ui::Point{30, 34}));
    EXPECT_EQ(start.y, 14);
    driver.advance(0.1);
    const Frame middle = frameOf(driver.host().draw());
    EXPECT_GT(middle.opacity, 0.3);
    EXPECT_GT(middle.scale, 0.9);
    EXPECT_LT(middle.y, 14);
    driver.advance(2);
    const Frame end = frameOf(driver.host().draw());
    EXPECT_EQ(end.opacity, 1);
    EXPECT_EQ(end.scale, 1);
    EXPECT_EQ(end.y, 10);
    // Once settled, the arrival must leave no timer behind, or the clock would keep waking for a
    // picture that no longer changes.
    EXPECT_EQ(driver.clock().pendingTimers(), 0u);
}

TEST_F(WebArrivalTest, SheetInDropsFromAboveAnchoredAtTheTop) {
    ui::ViewDriver driver([] { return webSheetIn(box(), "sheet").padding(10); }, {60, 40});
    // The sheet starts 8 points above its resting place, at 10 - 8 = 2, and the anchor lies on
    // that top edge.
    const Frame start = frameOf(driver.host().draw());
    EXPECT_EQ(start.anchor, (ui::Point{30, 2}));
    EXPECT_EQ(start.y, 2);
    driver.advance(2);
    EXPECT_EQ(frameOf(driver.host().draw()).y, 10);
}

TEST_F(WebArrivalTest, UnderReduceMotionItOnlyFadesLinearly) {
    // Set before the driver exists, so the arrival begins with animations already off.
    settings->enableAnimations = false;
    ui::ViewDriver driver([] { return webPopIn(box(), "pop").padding(10); }, {60, 40});
    const Frame start = frameOf(driver.host().draw());
    EXPECT_EQ(start.scale, 1);
    EXPECT_EQ(start.y, 10);
    // Half of a 0.12 second fade gives about half the opacity; the second step of 0.06 completes
    // it.
    driver.advance(0.06);
    EXPECT_NEAR(frameOf(driver.host().draw()).opacity, 0.5, 0.15);
    driver.advance(0.06);
    EXPECT_EQ(frameOf(driver.host().draw()).opacity, 1);
}

TEST_F(WebArrivalTest, PlaysOncePerIdentity) {
    ui::ViewDriver driver([] { return webPopIn(box(), "pop").padding(10); }, {60, 40});
    driver.advance(2);
    EXPECT_EQ(frameOf(driver.host().draw()).opacity, 1);
    // A new environment and an update come without moving the clock. An arrival that started over
    // would therefore be caught at its first frame, with opacity 0.
    driver.host().setEnvironment({});
    driver.host().update();
    EXPECT_EQ(frameOf(driver.host().draw()).opacity, 1);
}

} // namespace
} // namespace quorin
