#include "design/InsertPicture.hpp"
#include "design/ColorRamps.hpp"
#include "design/InsertCatalog.hpp"
#include "design/UiColors.hpp"
#include "platform/FontRegistry.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

using namespace quorin;

namespace {

// Text measures the same everywhere: only the bundled faces, as the default font map of the
// thread that renders.
class InsertPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fonts.found());
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fonts.fontMap()));
    }
    void TearDown() override { pango_cairo_font_map_set_default(nullptr); }

    PrivateFonts fonts{QUORIN_BUILD_FONTS};
};

// Every picture in catalog order, eight to a row, each on a tile of the raised surface.
ui::Picture sheet(ColorScheme scheme) {
    constexpr int columns = 8;
    constexpr double gap = 4;
    const auto all = InsertCatalog::pictures();
    const InsertInks inks = InsertInks::resolve(scheme);
    std::vector<ui::View> rows;
    std::vector<ui::View> row;
    for (const auto& entry : all) {
        row.push_back(InsertPicture(entry.key).background(ui::ColorView(inks.paper)));
        if (row.size() == columns) {
            rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, gap));
            row.clear();
        }
    }
    if (!row.empty()) rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, gap));
    const ui::View grid = ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, gap)
                              .padding(gap)
                              .background(ui::ColorView(toUi(QuorinTokens::Chrome::canvas.resolve(scheme))))
                              .colorScheme(scheme);
    const ui::Placed placed = ui::layout(grid, {});
    return ui::Picture::render(ui::draw(placed), placed.frame.size, 2);
}

TEST_F(InsertPictureTest, SheetOfEveryPictureLight) {
    EXPECT_TRUE(ui::testing::matchesGolden(sheet(ColorScheme::light), "insert-pictures-light"));
}

TEST_F(InsertPictureTest, SheetOfEveryPictureDark) {
    EXPECT_TRUE(ui::testing::matchesGolden(sheet(ColorScheme::dark), "insert-pictures-dark"));
}

} // namespace
