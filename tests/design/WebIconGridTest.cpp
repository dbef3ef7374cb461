// Every icon of the set as a view, in a grid sheet per size, against a golden picture.
#include "design/WebIconView.hpp"

#include "tests/design/GlyphPictures.hpp"
#include "tests/support/GoldenImage.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace quorin;

namespace {

// Used both to cut the rows and to work out the picture's size, so the two always agree.
constexpr std::size_t columns = 22;

// In both cases below the cell is 8 larger than the icon, which leaves 4 free on each side.
struct GridCase {
    double iconSize;
    double cell;
    ui::ColorScheme scheme;
    ui::Color ink;
    ui::Color paper;
    const char* golden;
};

ui::View iconGrid(const GridCase& grid) {
    std::vector<ui::View> rows;
    for (std::size_t first = 0; first < allWebIcons.size(); first += columns) {
        std::vector<ui::View> row;
        // The minimum ends the last row where the set ends. With 50 icons the rows would start at
        // 0, 22 and 44, and the last would hold 6.
        for (std::size_t i = first; i < std::min(first + columns, allWebIcons.size()); ++i)
            row.push_back(
                ui::View(WebIconView(allWebIcons[i], grid.iconSize, 2, false)).frame(grid.cell, grid.cell));
        rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, 0));
    }
    // Leading alignment keeps a short last row under the first columns, and no spacing keeps the
    // cells on an even pitch. The unlimited frame lets the paper fill the whole picture.
    return ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0)
        .frame(ui::FrameLimits()
                   .maxWidth(ui::infinity)
                   .maxHeight(ui::infinity)
                   .aligned(ui::Alignment::topLeading()))
        .background(ui::ColorView(grid.paper));
}

class WebIconGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(WebIconGridTest, MatchesGolden) {
    const GridCase& grid = GetParam();
    // Rounds up so that a part row gets its full height: 50 icons would give (50 + 21) / 22 = 3
    // rows.
    const std::size_t rowCount = (allWebIcons.size() + columns - 1) / columns;
    const ui::Size size{columns * grid.cell, rowCount * grid.cell};
    ui::Environment environment;
    environment.colorScheme = grid.scheme;
    environment.foreground = grid.ink;
    EXPECT_TRUE(
        ui::testing::matchesGolden(glyphtest::renderView(iconGrid(grid), size, 1, environment), grid.golden));
}

// The names are chosen by icon size alone, and test names must be unique, so another case needs a
// name of its own here.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WebIconGridTest,
    ::testing::Values(
        GridCase{16, 24, ui::ColorScheme::light, {0, 0, 0, 1}, {255, 255, 255, 1}, "web-icons-16-light"},
        GridCase{24, 32, ui::ColorScheme::dark, {236, 236, 236, 1}, {28, 28, 30, 1}, "web-icons-24-dark"}),
    [](const auto& info) { return info.param.iconSize == 16 ? "Size16" : "Size24"; });

} // namespace
