// Goldens live in tests/design/fixtures/mac-capsule-track-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='CapsuleTrack*' and look at
// the pictures before committing them.
#include "design/CapsuleTrack.hpp"

#include "design/MacLook.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// The tests share a height of 34 and an inset of 3, on which the numbers they expect rest. The
// label ignores the flag it is given, so its text is the same in each state.
CapsuleTrack track(ui::Binding<std::string> selection, bool equal,
                   std::vector<std::string> items = {"Month", "Week", "Day"}) {
    return CapsuleTrack{
        std::move(items), std::move(selection), 34, 3, equal, [](const std::string& item, bool) {
            return ui::Text(item);
        }};
}

// The selection lives outside the view, as a caller's model would hold it.
std::function<ui::View()> live(std::shared_ptr<std::string> chosen, bool equal) {
    return [chosen, equal] {
        // Both closures hold the shared pointer, so the string lives as long as any view built
        // from it. Writing to it tells nobody, and a test that picks a segment has to invalidate
        // the view itself.
        const ui::Binding<std::string> selection([chosen] { return *chosen; },
                                                 [chosen](std::string value) { *chosen = std::move(value); });
        return ui::View(track(selection, equal)).frame(300, 34);
    };
}

// The inset comes off both ends before the width is shared: (300 - 2 * 3) / 3 = 98 for each
// segment, and 34 - 2 * 3 = 28 for the height.
TEST(CapsuleTrackTest, EqualSegmentsShareTheWidthInsideTheInset) {
    auto chosen = std::make_shared<std::string>("Week");
    ui::ViewDriver driver(live(chosen, true), {300, 34});
    for (const char* item : {"segment:Month", "segment:Week", "segment:Day"}) {
        EXPECT_DOUBLE_EQ(driver.frameOf(item).width(), 98) << item;
        EXPECT_EQ(driver.frameOf(item).height(), 28) << item;
        EXPECT_EQ(driver.frameOf(item).minY(), 3) << item;
    }
    EXPECT_EQ(driver.frameOf("segment:Month").minX(), 3);
}

TEST(CapsuleTrackTest, PickingASegmentSetsTheSelectionAndMarksIt) {
    auto chosen = std::make_shared<std::string>("Week");
    ui::ViewDriver driver(live(chosen, false), {300, 34});
    EXPECT_TRUE(driver.accessibility("segment:Week").traits.selected);
    driver.click("segment:Day");
    // The plain string is not observed, so the view is rebuilt only because of this call. Without
    // it the traits below could still be those of the old selection.
    driver.host().context()->invalidate();
    driver.advance(0.5);
    EXPECT_EQ(*chosen, "Day");
    EXPECT_TRUE(driver.accessibility("segment:Day").traits.selected);
    EXPECT_FALSE(driver.accessibility("segment:Week").traits.selected);
}

TEST(CapsuleTrackTest, UnequalSegmentsAreTheirLabelPlusTwenty) {
    // No segment is called "none", so the track has to cope with a selection that matches nothing
    // and mark no segment.
    auto chosen = std::make_shared<std::string>("none");
    ui::ViewDriver driver(live(chosen, false), {300, 34});
    // The label is measured alone in the body font of MacLook, so the expected width follows that
    // font and not a fixed number. It must be the font the track uses for its labels, or the
    // widths would differ.
    const ui::Placed label = ui::layout(
        ui::Text("Month").environment([](ui::Environment& values) { values.font = MacLook::Text::body(); }),
        ui::ProposedSize::ideal());
    EXPECT_NEAR(driver.frameOf("segment:Month").width(), label.frame.width() + 20, 0.01);
    for (const char* item : {"segment:Month", "segment:Week", "segment:Day"})
        EXPECT_FALSE(driver.accessibility(item).traits.selected);
}

TEST(CapsuleTrackTest, AnEmptyTrackIsItsBackgroundAtTheHeight) {
    // With no items there is nothing to share the width among, and the track must still lay out.
    // It is offered a height of 100 but keeps its own 34.
    const ui::Placed placed = ui::layout(track(ui::Binding<std::string>::constant(""), false, {}),
                                         ui::ProposedSize::of({300, 100}));
    EXPECT_EQ(placed.frame.height(), 34);
}

// The selection in an observed value, so that a pick inside the track's animation updates it.
std::function<ui::View()> observed(std::shared_ptr<ui::Observable<std::string>> chosen) {
    return [chosen] {
        // Unlike with the plain string, set() is enough to bring the view up to date, so the tests
        // built on this make no call to invalidate().
        const ui::Binding<std::string> selection([chosen] { return chosen->get(); },
                                                 [chosen](const std::string& value) { chosen->set(value); });
        return ui::View(track(selection, true)).frame(300, 34);
    };
}

// The click changes the value and the selected trait at once, while the capsule moves only as time
// is advanced. The frames are therefore read in order: right after the click, in mid-flight and at
// rest.
TEST(CapsuleTrackTest, TheSelectionCapsuleSlidesToThePickedSegmentWithTheSpring) {
    auto chosen = std::make_shared<ui::Observable<std::string>>("Month");
    ui::ViewDriver driver(observed(chosen), {300, 34});
    const ui::Rect month = driver.frameOf("segment:Month");
    const ui::Rect day = driver.frameOf("segment:Day");
    EXPECT_EQ(driver.frameOf("selection"), month);
    driver.click("segment:Day");
    EXPECT_EQ(chosen->peek(), "Day");
    EXPECT_EQ(driver.frameOf("selection"), month) << "it leaves from the old segment";
    EXPECT_TRUE(driver.accessibility("segment:Day").traits.selected) << "the labels change at once";
    driver.advance(0.05);
    const double part = driver.frameOf("selection").minX();
    // The first segment starts at 3 and the last at 3 + 2 * 98 = 199, so after 0.05 seconds the
    // capsule must be between 13 and 189, clearly away from both ends.
    EXPECT_GT(part, month.minX() + 10);
    EXPECT_LT(part, day.minX() - 10);
    EXPECT_EQ(driver.frameOf("selection").height(), 28);
    // The spring of response 0.18 and damping 1 is well settled after half a second.
    driver.advance(0.5);
    EXPECT_EQ(driver.frameOf("selection"), day);
}

// The environment has to be set before the click, since the pick is what would start the slide. No
// time is advanced before the frame is read, so even a very short animation would fail.
TEST(CapsuleTrackTest, UnderReduceMotionTheCapsuleJumps) {
    auto chosen = std::make_shared<ui::Observable<std::string>>("Month");
    ui::ViewDriver driver(observed(chosen), {300, 34});
    ui::Environment reduced;
    reduced.reduceMotion = true;
    driver.host().setEnvironment(reduced);
    driver.click("segment:Day");
    EXPECT_EQ(driver.frameOf("selection"), driver.frameOf("segment:Day"));
}

// The binding is constant, so a cell keeps its selection whatever the drive step does. That step
// runs on the cell's driver and by default does nothing; the hovered cell uses it to place the
// pointer.
facetest::Cell cell(
    std::string selected, bool equal, std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {}) {
    return {[selected, equal] {
                return ui::View(track(ui::Binding<std::string>::constant(selected), equal)).frame(300, 34);
            },
            {300, 34},
            std::move(drive)};
}

// The four cells cover equal and unequal widths, a selection that matches no segment, and a
// pointer over a segment that is not the selected one.
TEST(CapsuleTrackTest, GoldenTracksInBothSchemes) {
    facetest::matchesInBothSchemes({cell("Week", true), cell("Month", false), cell("none", true),
                                    cell("Week", true, [](ui::ViewDriver& d) { d.hover("segment:Day"); })},
                                   "mac-capsule-track");
}

} // namespace
} // namespace quorin
