#pragma once
// A golden sheet of live controls: each in a host of its own, driven into a state on a manual
// clock, then drawn one under another on a page unlike every surface.
#include "design/UiColors.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewDriver.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorin::facetest {

// One control in a host of its own, driven into a state before it is drawn.
struct Cell {
    std::function<ui::View()> body;
    ui::Size size;
    std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {};
    bool reduceMotion = false;
};

inline constexpr double sheetMargin = 16;
inline constexpr double sheetGap = 12;

// The cells one under another on a page unlike every surface, at twice the resolution.
inline ui::Picture sheet(const std::vector<Cell>& cells, ui::ColorScheme scheme) {
    double width = 0;
    double height = sheetMargin;
    ui::DisplayList placed;
    for (const Cell& cell : cells) {
        ui::ViewDriver driver(cell.body, cell.size);
        ui::Environment environment = faceEnvironment(scheme);
        environment.reduceMotion = cell.reduceMotion;
        driver.host().setEnvironment(environment);
        driver.advance(0);
        cell.drive(driver);
        // Values the drive wrote through a binding show in the next build.
        driver.host().context()->invalidate();
        driver.host().update();
        placed.add(ui::TransformCommand{{sheetMargin, height},
                                        0,
                                        1,
                                        1,
                                        {},
                                        std::make_shared<const ui::DisplayList>(driver.host().draw())});
        width = std::max(width, cell.size.width);
        height += cell.size.height + sheetGap;
    }
    const ui::Size size{width + 2 * sheetMargin, height - sheetGap + sheetMargin};
    const RGBA background = scheme == ui::ColorScheme::dark ? RGBA{48, 40, 60, 1} : RGBA{246, 246, 247, 1};
    ui::DisplayList page;
    page.fill({{}, size}, toUi(background));
    page.append(placed);
    return ui::Picture::render(page, size, 2);
}

inline void matchesInBothSchemes(const std::vector<Cell>& cells, const std::string& name) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark})
        EXPECT_TRUE(ui::testing::matchesGolden(
            sheet(cells, scheme), name + (scheme == ui::ColorScheme::dark ? "-dark" : "-light")));
}

} // namespace quorin::facetest
