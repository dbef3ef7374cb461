// The lock screen over a covered window, as a user meets it, in both schemes at a roomy and a
// narrow window size; and its button, the one thing on it that acts.
//
// Goldens live in tests/design/fixtures/lock-cover-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='LockCover*'
// and look at the new pictures before committing them.
#include "design/WebLockCover.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;

ui::Picture coverPicture(ui::Size size, ColorScheme scheme) {
    ui::ViewDriver driver([] { return ui::View(WebLockCover{[] {}}); }, size);
    driver.host().setEnvironment(facetest::faceEnvironment(scheme));
    driver.advance(0);
    return ui::Picture::render(driver.host().draw(), size, 1);
}

TEST(LockCoverGolden, TheCoverInBothSchemesAtTwoWindowSizes) {
    struct Case {
        ui::Size size;
        const char* name;
    };
    for (const auto& [size, name] : {Case{{900, 640}, "wide"}, Case{{420, 560}, "narrow"}})
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
            EXPECT_TRUE(ui::testing::matchesGolden(coverPicture(size, scheme),
                                                   std::string("lock-cover-") + name +
                                                       (scheme == ColorScheme::dark ? "-dark" : "-light")));
}

TEST(LockCover, ItsButtonAsksForTheUnlockAndTheRestOfItDoesNothing) {
    int asked = 0;
    ui::ViewDriver driver([&] { return ui::View(WebLockCover{[&] { ++asked; }}); }, {900, 640});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    ASSERT_TRUE(driver.exists("lock-cover"));
    const ui::Rect button = driver.frameOf("lock-cover-unlock");
    const ui::Rect cover = driver.frameOf("lock-cover");
    EXPECT_EQ(cover.width(), 900);
    EXPECT_EQ(cover.height(), 640);
    // The button spans the card: far wider than its title.
    EXPECT_GT(button.width(), 300);
    driver.pressAt({10, 10});
    driver.releaseAt({10, 10});
    EXPECT_EQ(asked, 0);
    driver.click("lock-cover-unlock");
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace quorin
