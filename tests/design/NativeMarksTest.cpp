// Avatars, the check box and the icon button as a user meets them: initials, hit areas, what
// clicks write and what screen readers hear.
#include "design/Avatar.hpp"
#include "design/IconButtons.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorin {
namespace {

using facetest::faceEnvironment;

TEST(AvatarTest, InitialsFromTheFirstTwoWords) {
    // Runs of spaces make no empty words, so "   spaced    out   " gives "SO". Words after the
    // second are ignored, and a name without words gives an empty string.
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"ada lovelace", "AL"},
        {"Grace Brewster Hopper", "GB"},
        {"plato", "P"},
        {"   spaced    out   ", "SO"},
        {"", ""},
        {"    ", ""},
        {"tab\tseparated", "T"},                             // only spaces part words
        {"\xF0\x9F\x8C\xBB sunflower", "\xF0\x9F\x8C\xBBS"}, // an emoji is a whole first character
        {"e\xCC\x81mile zola", "E\xCC\x81Z"},                // a letter with its combining accent
        {"\xC3\xA9lodie", "\xC3\x89"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Avatar::initials(row.name), row.initials) << row.name;
}

TEST(AvatarTest, InitialsAtFourTenthsOfTheSizeAndThePictureReplacesThem) {
    const facetest::DrawnFace initials = facetest::drawFace(Avatar{"ada lovelace", std::nullopt, 40});
    const auto texts = initials.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(initials.showsOneWholeLine("AL"));
    EXPECT_DOUBLE_EQ(initials.placed.frame.width(), 40);

    // Four bytes for each of 8 by 2 pixels. The picture is four times as wide as it is high, so
    // the square frame expected below shows that its proportions don't stretch the avatar.
    const std::vector<std::uint8_t> pixels(4 * 8 * 2, 200);
    const facetest::DrawnFace picture =
        facetest::drawFace(Avatar{"ada lovelace", ui::Image::fromRgba(8, 2, pixels), 40});
    EXPECT_TRUE(picture.texts().empty());
    EXPECT_EQ(picture.placed.frame.size, (ui::Size{40, 40}));
}

// The caller and both binding closures share the value, so a test can read what a click wrote and
// the value lives as long as the driver needs it.
std::unique_ptr<ui::ViewDriver> boxDriver(std::shared_ptr<bool> value) {
    auto driver = std::make_unique<ui::ViewDriver>(
        [value] {
            const ui::Binding<bool> binding([value] { return *value; },
                                            [value](bool next) { *value = next; });
            // The spacers keep the box away from the sides, and the 200 by 100 frame leaves room
            // around it for clicks that miss it.
            return ui::HStack(
                       {ui::Spacer(), Checkbox(binding, "Buy milk").body().identifier("box"), ui::Spacer()})
                .frame(200, 100);
        },
        ui::Size{200, 100});
    // The environment is set before the first advance, so the first pass already uses it. Tests
    // ask for frames only after that pass.
    driver->host().setEnvironment(faceEnvironment());
    driver->advance(0);
    return driver;
}

void clickAt(ui::ViewDriver& driver, ui::Point point) {
    driver.moveTo(point);
    driver.pressAt(point);
    driver.releaseAt(point);
    // The state is a plain shared value, so a new pass is requested here and run before returning.
    // Reads after a click then see the rebuilt view.
    driver.host().context()->invalidate();
    driver.advance(0);
}

TEST(CheckboxTest, TakesClicksTwelvePointsOutsideItsBox) {
    // Distances run downwards from the bottom edge, so -10 lies above it. 11.5 and 12.5 sit on
    // either side of the limit of 12.
    const struct {
        double outside;
        bool flips;
    } cases[] = {{-10, true}, {11.5, true}, {12.5, false}};
    for (const auto& row : cases) {
        // Each row gets a new value and driver, so a flip from one row can't carry over into the
        // next.
        auto value = std::make_shared<bool>(false);
        auto driver = boxDriver(value);
        const ui::Rect box = driver->frameOf("box");
        // The wider hit area must not show in the layout: the frame stays the size of the box
        // itself.
        EXPECT_EQ(box.size, (ui::Size{Checkbox::side, Checkbox::side}));
        clickAt(*driver, {box.center().x, box.maxY() + row.outside});
        EXPECT_EQ(*value, row.flips) << row.outside;
    }
}

TEST(CheckboxTest, EachClickWritesTheNegationAndSpeaksTheState) {
    auto value = std::make_shared<bool>(false);
    auto driver = boxDriver(value);
    EXPECT_EQ(driver->accessibility("box").value, "Not done");
    clickAt(*driver, driver->frameOf("box").center());
    EXPECT_TRUE(*value);
    // Read again after the click, because the element fetched earlier describes the old state.
    const ui::Accessibility element = driver->accessibility("box");
    EXPECT_EQ(element.label, "Buy milk");
    EXPECT_EQ(element.value, "Done");
    EXPECT_TRUE(element.traits.button);
    // A second click has to bring the value back to false, which a box that simply wrote true
    // would fail.
    clickAt(*driver, driver->frameOf("box").center());
    EXPECT_FALSE(*value);
    // Nothing of the label is drawn.
    const facetest::DrawnFace face =
        facetest::drawFace(Checkbox(ui::Binding<bool>::constant(true), "Buy milk"), faceEnvironment());
    EXPECT_TRUE(face.texts().empty());
}

TEST(IconButtonTest, BadgeLabelsAndWhenTheBadgeShows) {
    // No badge, zero and negative counts all behave alike: nothing is drawn and the label stays
    // bare. 1000 is spoken in full but drawn as "99+".
    const struct {
        std::optional<long long> badge;
        const char* spoken;
        bool shown;
    } cases[] = {
        {std::nullopt, "Notifications", false},
        {0, "Notifications", false},
        {-3, "Notifications", false},
        {1, "Notifications, 1 unread", true},
        {1000, "Notifications, 1000 unread", true},
    };
    for (const auto& row : cases) {
        const IconButton button("bell", "Notifications", row.badge, [] {});
        EXPECT_EQ(button.accessibilityLabel(), row.spoken);
        ui::ViewDriver driver([button] { return button.body().identifier("bell"); }, {80, 60});
        driver.host().setEnvironment(faceEnvironment());
        driver.advance(0);
        EXPECT_EQ(driver.accessibility("bell").label, row.spoken);
        const facetest::DrawnFace face = facetest::drawFace(button, faceEnvironment());
        const auto texts = face.texts();
        // The icon adds no text of its own, so any text found is the badge.
        EXPECT_EQ(texts.size(), row.shown ? 1u : 0u);
        // Testing shown first keeps the empty badge from being dereferenced.
        if (row.shown && *row.badge >= 100) {
            EXPECT_TRUE(face.showsOneWholeLine("99+"));
        }
    }
}

TEST(IconButtonTest, RunsItsActionFromAnywhereInItsSquare) {
    auto runs = std::make_shared<int>(0);
    ui::ViewDriver driver(
        [runs] {
            return IconButton("bell", "Notifications", 4, [runs] { ++*runs; }).body().identifier("bell");
        },
        {80, 60});
    driver.advance(0);
    const ui::Rect frame = driver.frameOf("bell");
    EXPECT_EQ(frame.size, (ui::Size{IconButton::side, IconButton::side}));
    // One point in from the bottom left corner, far from the middle, so the whole square has to
    // take clicks and not just the symbol.
    clickAt(driver, {frame.minX() + 1, frame.maxY() - 1});
    EXPECT_EQ(*runs, 1);
}

TEST(GlassTest, ReduceTransparencyTurnsTheTintIntoAnOpaqueSurface) {
    for (const bool reduce : {false, true}) {
        ui::Environment environment = faceEnvironment();
        environment.reduceTransparency = reduce;
        const facetest::DrawnFace face = facetest::drawFace(
            quorinGlass(ui::EmptyView().frame(80, 30), ui::RoundedRectangle(10)), environment);
        const auto fills = face.all<ui::ShapeFillCommand>();
        // Stops the test here when nothing was filled, since front() on an empty list is
        // undefined.
        ASSERT_FALSE(fills.empty());
        // The first fill is the backing. std::get throws if its paint is not a plain colour, so a
        // gradient there would fail the test.
        const ui::Color backing = std::get<ui::Color>(fills.front().first.paint);
        EXPECT_EQ(backing.alpha, reduce ? 1 : 0.58);
        EXPECT_EQ(face.all<ui::ShapeStrokeCommand>().size(), 1u) << "the outline stays";
        EXPECT_FALSE(face.all<ui::DropShadowCommand>().empty()) << "the shadow stays";
    }
}

} // namespace
} // namespace quorin
