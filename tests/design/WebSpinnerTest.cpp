// The spinner turns once a second on the clock while shown, stands still under Reduce Motion,
// reads as "Loading" either way, and draws in its own muted ink unless tinted.
#include "design/WebSpinner.hpp"

#include "design/ColorVariable.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorin {
namespace {

// Gives the rotation of the first transform among the list's commands, or nothing when no
// transform was drawn, which is how a spinner at rest looks.
std::optional<double> rotationOf(const ui::DisplayList& list) {
    for (const ui::DrawCommand& command : list.commands())
        if (const auto* transform = std::get_if<ui::TransformCommand>(&command)) return transform->rotation;
    return std::nullopt;
}

TEST(WebSpinnerTest, TurnsOnceASecondWhileShown) {
    ui::ViewDriver driver([] { return WebSpinner("spin", 16, false); }, {16, 16});
    EXPECT_EQ(driver.frameOf("Loading").size, (ui::Size{16, 16}));
    EXPECT_EQ(driver.accessibility("Loading").label, "Loading");
    // The waits add up to 0.25, 0.5, 1 and 1.75 seconds; at one turn a second the last is 630
    // degrees, which reads as 270.
    const struct {
        double after;
        double angle;
    } frames[] = {{0.25, 90}, {0.25, 180}, {0.5, 0}, {0.75, 270}};
    for (const auto& frame : frames) {
        driver.advance(frame.after);
        const auto angle = rotationOf(driver.host().draw());
        // At a full turn the transform may be left out, so a missing rotation is accepted only
        // where 0 is expected.
        ASSERT_TRUE(angle || frame.angle == 0) << frame.after;
        // A sixtieth of a second turns it by 360 / 60 = 6 degrees, so the tolerance allows for
        // about one such frame.
        EXPECT_NEAR(angle.value_or(0), frame.angle, 6.1) << frame.after;
    }
    // Still turning: frames keep coming.
    EXPECT_GT(driver.clock().pendingTimers(), 0u);
}

TEST(WebSpinnerTest, StandsStillUnderReduceMotion) {
    ui::ViewDriver driver([] { return WebSpinner("spin", 16, false); }, {16, 16});
    ui::Environment reduced;
    reduced.reduceMotion = true;
    driver.host().setEnvironment(reduced);
    // A turning spinner would stand at 108 degrees by now.
    driver.advance(0.3);
    EXPECT_FALSE(rotationOf(driver.host().draw()));
    EXPECT_EQ(driver.frameOf("Loading").size, (ui::Size{16, 16}));
    EXPECT_EQ(driver.accessibility("Loading").label, "Loading");
    // No timer may stay pending, or the still spinner would go on waking the clock.
    EXPECT_EQ(driver.clock().pendingTimers(), 0u);
}

TEST(WebSpinnerTest, MutedUnlessTinted) {
    const auto inkOf = [](bool tinted) {
        ui::Environment environment;
        // A blue unlike the muted ink, so the two outcomes cannot be confused.
        environment.foreground = {0, 0, 255, 1};
        environment.colorScheme = ui::ColorScheme::dark;
        const ui::Placed placed =
            ui::layout(WebSpinner("spin", 16, tinted), ui::ProposedSize::ideal(), environment);
        // Follows the last child down to a leaf, where the foreground set by the views above has
        // taken effect.
        const ui::Placed* deepest = &placed;
        while (!deepest->children.empty())
            deepest = &deepest->children.back();
        return deepest->environment.foreground;
    };
    EXPECT_EQ(inkOf(true), (ui::Color{0, 0, 255, 1}));
    EXPECT_EQ(inkOf(false), colorVariable("color-ink-muted", ui::ColorScheme::dark, {}));
}

} // namespace
} // namespace quorin
