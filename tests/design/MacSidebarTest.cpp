// Goldens live in tests/design/fixtures/mac-sidebar-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='MacSidebar*' and look at the
// pictures before committing them.
#include "design/MacSidebar.hpp"

#include "design/MacLook.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using Fill = SidebarRow::Fill;

// Each level adds 16 to a base padding of 10, so level 2 gives 10 + 2 × 16 = 42.
TEST(MacSidebarTest, RowsIndentSixteenPerLevelAfterTheirPadding) {
    EXPECT_EQ(SidebarRow::leadingPadding(0), 10);
    EXPECT_EQ(SidebarRow::leadingPadding(2), 42);
}

// Selection is decided before hover: a selected row has the same fill with and without the
// pointer, Fill{true, 0} in an active window and Fill{false, 0.7} in an inactive one. Hover gives
// Fill{false, 0.5} only to an unselected row, and there the window's state makes no difference. An
// unselected row without hover in an active window has no fill at all, which is nullopt and not a
// fill of zero strength.
TEST(MacSidebarTest, TheRowFillFollowsSelectionWindowAndHover) {
    struct Case {
        bool selected, active, hovered;
        std::optional<Fill> fill;
    };
    for (const Case c : {Case{true, true, false, Fill{true, 0}}, Case{true, true, true, Fill{true, 0}},
                         Case{true, false, false, Fill{false, 0.7}},
                         Case{true, false, true, Fill{false, 0.7}}, Case{false, true, true, Fill{false, 0.5}},
                         Case{false, false, true, Fill{false, 0.5}}, Case{false, true, false, std::nullopt}})
        EXPECT_EQ(SidebarRow::fill(c.selected, c.active, c.hovered), c.fill);
}

TEST(MacSidebarTest, RowsStandOnePitchApartAndReadAsOneButton) {
    ui::ViewDriver driver(
        [] {
            // The stack's spacing is 0, so the distance between the two rows comes from the row's
            // own height. A row that relied on its container for the gap would fail the checks
            // below.
            return ui::VStack(
                {ui::View(SidebarRow{"Home", "house", std::nullopt, true, 0, std::nullopt, ""})
                     .identifier("home"),
                 ui::View(SidebarRow{"Drafts", "tray", std::nullopt, false, 1, ui::Text("12"), ""})
                     .identifier("drafts")},
                ui::HorizontalAlignment::leading, 0);
        },
        {288, 200});
    EXPECT_EQ(driver.frameOf("drafts").minY() - driver.frameOf("home").minY(), MacLook::rowPitch);
    EXPECT_EQ(driver.frameOf("home").height(), MacLook::rowPitch);
    const ui::Accessibility home = driver.accessibility("home");
    EXPECT_EQ(home.label, "Home");
    EXPECT_TRUE(home.traits.button);
    EXPECT_TRUE(home.traits.selected);
    EXPECT_FALSE(driver.accessibility("drafts").traits.selected);
}

TEST(MacSidebarTest, HeadingsWithAnActionAreButtonsWithATooltip) {
    // The heading's action captures this counter by reference, so it is declared before the driver
    // and outlives it.
    int opened = 0;
    ui::ViewDriver driver(
        [&opened] {
            return ui::VStack(
                {ui::View(SidebarHeading{"Folders", false, [&opened] { ++opened; }, std::nullopt})
                     .identifier("folders"),
                 ui::View(SidebarHeading{"Tags", true, nullptr, std::nullopt}).identifier("tags")});
        },
        {288, 200});
    EXPECT_TRUE(driver.accessibility("folders").traits.header);
    EXPECT_TRUE(driver.accessibility("folders").traits.button);
    EXPECT_TRUE(driver.accessibility("tags").traits.header);
    EXPECT_FALSE(driver.accessibility("tags").traits.button);
    // The "heading:" identifier exists only where there is an action, so its absence confirms that
    // a null action leaves nothing to click.
    EXPECT_FALSE(driver.exists("heading:Tags"));
    driver.click("heading:Folders");
    EXPECT_EQ(opened, 1);
}

// Builds one picture of the golden sheet: a closure that makes the view, the size to draw it in,
// and a step that puts the driver into a state such as hover. The default step does nothing.
facetest::Cell rows(
    bool active, std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {}) {
    return {
        [active] {
            return SidePanel(
                       ui::VStack(
                           {SidebarHeading{"Library", false, [] {}, std::nullopt},
                            ui::View(SidebarRow{"Home", "house", std::nullopt, true, 0, std::nullopt, ""}),
                            ui::View(
                                SidebarRow{"Calendar", "calendar", std::nullopt, false, 0, ui::Text("3"), ""})
                                .identifier("calendar"),
                            ui::View(SidebarRow{"A folder with a rather long name that cannot fit", "folder",
                                                std::nullopt, false, 1, ui::Text("128"), ""}),
                            ui::View(SidebarRow{"Nested deeper", "doc.text", std::nullopt, false, 2,
                                                std::nullopt, ""}),
                            ui::View(
                                SidebarRow{"Plain", std::nullopt, std::nullopt, false, 0, std::nullopt, ""})},
                           ui::HorizontalAlignment::leading, 0)
                           .padding(10))
                .environment([active](ui::Environment& values) { values.controlActive = active; });
        },
        {288, 260},
        std::move(drive)};
}

// The cells are an active window, an inactive one, and an active one with the pointer over
// Calendar. The hover finds its row through the identifier set in rows(), so the two strings must
// stay equal. A changed cell order changes the golden.
TEST(MacSidebarTest, GoldenRowsInBothSchemes) {
    facetest::matchesInBothSchemes(
        {rows(true), rows(false), rows(true, [](ui::ViewDriver& d) { d.hover("calendar"); })}, "mac-sidebar");
}

} // namespace
} // namespace quorin
