// The panel's small controls as they draw under the pointer and the press: the capsule's press
// scale and its absence with reduced motion, a disabled quiet button, and a long toast action.
#include "menubar-note/views/PanelButtons.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorin::testing {
namespace {

using namespace menunote;
using facetest::Drawn;

// The collected entries point at draw commands, so the caller passes in the list that owns them
// and keeps it alive while reading.
std::vector<Drawn> drawnBy(ui::ViewDriver& driver, ui::DisplayList& keep) {
    keep = driver.host().draw();
    std::vector<Drawn> drawn;
    facetest::collect(keep, 1, drawn);
    return drawn;
}

double smallestScale(const std::vector<Drawn>& drawn) {
    // Starting at 1 means that a drawing without a shrinking transform reports 1. Only the
    // horizontal scale is looked at.
    double smallest = 1;
    for (const Drawn& each : drawn)
        if (const auto* transform = std::get_if<ui::TransformCommand>(each.command))
            smallest = std::min(smallest, transform->scaleX);
    return smallest;
}

TEST(PanelButtonsTest, APressedCapsuleShrinksUnlessMotionIsReduced) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduced motion" : "motion");
        int presses = 0;
        ui::ViewDriver driver(
            [&] {
                return ui::View(GlassIconButton{WebIcon::pin, "Pin", "Pin on top", std::nullopt, true,
                                                [&] { ++presses; }})
                    .identifier("pin");
            },
            {60, 40});
        ui::Environment environment = bundledFontsEnvironment();
        environment.reduceMotion = reduceMotion;
        // The environment is set before the update, so the first layout already uses the test
        // fonts and the motion setting.
        driver.host().setEnvironment(environment);
        driver.host().update();
        const ui::Point centre = driver.frameOf("pin").center();
        driver.moveTo(centre);
        driver.pressAt(centre);
        // Gives the press animation time to finish, so the scale is read at rest: 0.92 with
        // motion, 1 without.
        driver.advance(1);
        ui::DisplayList kept;
        EXPECT_NEAR(smallestScale(drawnBy(driver, kept)), reduceMotion ? 1.0 : 0.92, 1e-6);
        driver.releaseAt(centre);
        driver.advance(1);
        EXPECT_EQ(presses, 1);
        // After the release the capsule is back at full size in both runs, so the press scale does
        // not stick.
        EXPECT_DOUBLE_EQ(smallestScale(drawnBy(driver, kept)), 1);
        EXPECT_TRUE(driver.accessibility("pin").traits.selected);
    }
}

TEST(PanelButtonsTest, ADisabledQuietButtonIsFaintLightsNothingAndIgnoresClicks) {
    int presses = 0;
    ui::ViewDriver driver(
        [&] {
            return ui::View(QuietIconButton{WebIcon::camera, "Screenshot", "Take a screenshot", false,
                                            [&] { ++presses; }})
                .identifier("shot");
        },
        {40, 40});
    driver.host().setEnvironment(bundledFontsEnvironment());
    driver.host().update();
    // Hover and click are both sent before drawing, so any highlight they caused would show up in
    // the commands.
    driver.hover("shot");
    driver.click("shot");
    EXPECT_EQ(presses, 0);
    ui::DisplayList kept;
    // The opacity check sits inside the loop and would pass if no icon were drawn at all; this
    // flag makes sure that it ran.
    bool strokes = false;
    for (const Drawn& each : drawnBy(driver, kept)) {
        if (const auto* fill = std::get_if<ui::ShapeFillCommand>(each.command)) {
            if (const auto* colour = std::get_if<ui::Color>(&fill->paint)) {
                // A fill may be present as long as it is fully transparent. Paints other than a
                // plain colour are not checked here.
                EXPECT_EQ(colour->alpha, 0) << "a hover fill";
            }
        }
        // The icon's outline, however it is drawn.
        if (std::holds_alternative<ui::ShapeStrokeCommand>(*each.command) ||
            std::holds_alternative<ui::CairoCommand>(*each.command)) {
            strokes = true;
            EXPECT_NEAR(each.opacity, 0.4, 1e-9);
        }
    }
    EXPECT_TRUE(strokes);
    EXPECT_EQ(driver.accessibility("shot").label, "Take a screenshot");
}

TEST(PanelButtonsTest, ALongToastActionKeepsItsWholeTitleOnOneLine) {
    const std::string title = "Open the folder it went to";
    const facetest::DrawnFace face =
        facetest::drawFace(ui::Button(
                               "long", ui::Text(title), [] {}, ToastButtonStyle()),
                           facetest::faceEnvironment(), ui::ProposedSize::of({60, 40}));
    EXPECT_TRUE(face.showsOneWholeLine(title));
    // The proposal is 60 wide, less than the title needs. The button grows past it instead of
    // wrapping or shortening the text, and its height is 26 whatever the proposed 40.
    EXPECT_GT(face.placed.frame.width(), 60);
    EXPECT_DOUBLE_EQ(face.placed.frame.height(), 26);
}

} // namespace
} // namespace quorin::testing
