// The panel's layout with names and images the demo world does not hold: long workspace and
// folder names, and more screenshots than the row has room for.
#include "menubar-note/views/PanelRootView.hpp"
#include "tests/menubar-note/NoteTesting.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

// The drive closure reads root, and root's initialiser reads parts, so the members stand in this
// order: parts is built before root, and driver is destroyed before the view it draws. The model
// comes from the base fixture and exists before all three.
class PanelLayoutTest : public NoteModelTest {
  protected:
    // Replaces the driver, so a reference returned by an earlier call is dead after the next one.
    // The fonts go in before the first update because the tests measure laid-out text.
    ui::ViewDriver& show(ui::Size size) {
        driver = std::make_unique<ui::ViewDriver>([this] { return root->body(); }, size);
        driver->host().setEnvironment(bundledFontsEnvironment());
        driver->host().update();
        driver->advance(0);
        return *driver;
    }

    // The mark draws nothing but still takes a square of the asked side, so the destination button
    // is measured with the mark's room in it.
    PanelViewParts parts{
        [](MenuBarNoteModel&, std::function<void()>) { return ui::EmptyView(); },
        [](std::vector<StatusMenuItem>, ui::Point) {},
        [](const NoteSpace*, const std::string&, double side) { return ui::EmptyView().frame(side, side); }};
    std::unique_ptr<PanelRoot> root = std::make_unique<PanelRoot>(*model, parts);
    std::unique_ptr<ui::ViewDriver> driver;
};

TEST_F(PanelLayoutTest, LongNamesKeepTheDestinationButtonOnOneLineBesideTheActions) {
    const NoteFolder folder{"f1", "A folder whose name goes on for a good while longer still", 0};
    const NoteSpace team = space("s1", "The workspace with the longest name of them all", true, {folder});
    loadSpaces({team});
    model->choose(folderIn(team, folder));
    model->setText("Note");
    ui::ViewDriver& view = show({420, 260});
    const ui::Rect button = view.frameOf("destination");
    EXPECT_DOUBLE_EQ(button.height(), 28);
    // Long names may squeeze the button, but not below 90 points, and it must end before add-task
    // begins.
    EXPECT_GE(button.width(), 90);
    EXPECT_LE(button.maxX(), view.frameOf("add-task").minX());
    EXPECT_DOUBLE_EQ(view.frameOf("save").maxX(), 420 - 14);
    // The spoken label carries both names in full, however little room the button has.
    EXPECT_EQ(
        view.accessibility("destination").label,
        "Saves to The workspace with the longest name of them all, A folder whose name goes on for a good "
        "while longer still");
}

TEST_F(PanelLayoutTest, MoreChipsThanFitScrollSideways) {
    std::vector<MenuNoteImage> images;
    for (int i = 1; i <= 9; ++i)
        images.push_back({"img-" + std::to_string(i), "image/png", "Shot " + std::to_string(i) + ".png", "",
                          shotTime, std::nullopt});
    model->setImages(images);
    ui::ViewDriver& view = show({420, 260});
    const ui::Rect row = view.frameOf("image-chips");
    // The row keeps the panel's width: 20 points in from each side.
    EXPECT_DOUBLE_EQ(row.width(), 420 - 2 * 20);
    const double firstAt = view.frameOf("chip:img-1").minX();
    EXPECT_DOUBLE_EQ(firstAt, row.minX());
    // The last chip must overflow the row, or the scrolling below would have nothing to move.
    EXPECT_GT(view.frameOf("chip:img-9").maxX(), row.maxX());

    EXPECT_TRUE(view.scroll(row.center(), 3, 0));
    view.host().update();
    EXPECT_LT(view.frameOf("chip:img-1").minX(), firstAt);

    // Scrolled to the end, the last chip keeps 6 points of room after it.
    view.scroll(row.center(), 1000, 0);
    view.host().update();
    EXPECT_DOUBLE_EQ(view.frameOf("chip:img-9").maxX() + 6, row.maxX());
    // At the end a further scroll reports false, where the first one, with room left, reported
    // true.
    EXPECT_FALSE(view.scroll(row.center(), 5, 0));
}

} // namespace
} // namespace quorin::testing
