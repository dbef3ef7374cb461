// Real buttons under a moving pointer and a press: after each change the host draws, pixel for
// pixel, what a whole rebuild of the tree draws.
#include "design/WebButton.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureCompare.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quorin {
namespace {

// One button of every variant and size, each in a fixed cell.
ui::View buttonRows() {
    std::vector<ui::View> rows;
    for (const WebButtonSize size : allWebButtonSizes) {
        std::vector<ui::View> cells;
        for (const WebButtonVariant variant : allWebButtonVariants) {
            // Serves as the button's identity and as the identifier of its cell, so it has to be
            // unique across the sheet. The test composes the same string to find the button.
            const std::string name = std::string(rawValue(variant)) + "-" + std::string(rawValue(size));
            cells.push_back(
                ui::View(
                    WebButton{
                        .title = "Save", .variant = variant, .size = size, .action = [] {}, .identity = name})
                    .frame(80, 44)
                    .identifier(name));
        }
        rows.push_back(ui::HStack(std::move(cells), ui::VerticalAlignment::center, 0));
    }
    return ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0);
}

// Five variants at 80 wide and two sizes at 44 high, with no gaps: 400 by 88. A new variant or
// size needs more room here.
constexpr ui::Size area{400, 88};

// Flattens the tree depth first into one line of identity and frame per node, so two trees can be
// compared as lists and a failure shows which node moved.
std::vector<std::string> shape(const ui::Placed& root) {
    std::vector<std::string> lines;
    const std::function<void(const ui::Placed&)> visit = [&](const ui::Placed& placed) {
        lines.push_back(placed.identity + " " + std::to_string(placed.frame.minX()) + "," +
                        std::to_string(placed.frame.minY()) + " " + std::to_string(placed.frame.width()) +
                        "x" + std::to_string(placed.frame.height()));
        for (const ui::Placed& child : placed.children)
            visit(child);
    };
    visit(root);
    return lines;
}

class WebButtonLiveUpdateTest : public ::testing::TestWithParam<ui::ColorScheme> {};

TEST_P(WebButtonLiveUpdateTest, HoversAndPressesDrawWhatAWholeRebuildDraws) {
    ui::ViewDriver driver(buttonRows, area);
    ui::Environment environment = testing::bundledFontsEnvironment();
    environment.colorScheme = GetParam();
    driver.host().setEnvironment(environment);
    const ui::Picture rest = ui::Picture::render(driver.host().draw(), area);

    const auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        // Everything about the partial update has to be read before invalidate(), since after that
        // the host shows the rebuilt tree.
        const std::vector<std::string> partialShape = shape(driver.host().tree());
        const ui::Picture partial = ui::Picture::render(driver.host().draw(), area);
        // The step must have changed the picture compared with rest. Without this, a host that
        // ignored the pointer would match its own rebuild every time.
        EXPECT_FALSE(ui::comparePictures(partial, rest, 0).matches());
        // Forces the whole rebuild. Hover and press must survive it, or the second picture would
        // show the button at rest.
        driver.host().context()->invalidate();
        EXPECT_EQ(shape(driver.host().tree()), partialShape);
        const ui::PictureDifference difference =
            ui::comparePictures(partial, ui::Picture::render(driver.host().draw(), area), 0);
        EXPECT_TRUE(difference.matches()) << difference.differingPixels << " pixels differ";
    };
    for (const WebButtonSize size : allWebButtonSizes)
        for (const WebButtonVariant variant : allWebButtonVariants) {
            const std::string name = std::string(rawValue(variant)) + "-" + std::string(rawValue(size));
            driver.hover(name);
            check("hover " + name);
            const ui::Point centre = driver.frameOf(name).center();
            driver.pressAt(centre);
            check("press " + name);
            // Ends the press, so the next button is hovered with nothing held down.
            driver.releaseAt(centre);
        }
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebButtonLiveUpdateTest,
                         ::testing::Values(ui::ColorScheme::light, ui::ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ui::ColorScheme>& info) {
                             // Makes the scheme readable in the test name in place of a bare
                             // index.
                             return std::string(info.param == ui::ColorScheme::light ? "light" : "dark");
                         });

} // namespace
} // namespace quorin
