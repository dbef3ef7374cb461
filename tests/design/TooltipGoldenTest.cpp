// Golden sheets of the tooltip chip in both schemes: help text alone, with a key cap split from
// it ("Ctrl+K"), a key cap alone, and a long text wrapping at the chip's widest.
//
// Goldens live in tests/design/fixtures/tooltip-chips-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='TooltipGolden*'
// and look at the new pictures before committing them.
#include "design/TooltipChip.hpp"
#include "design/UiColors.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorin {
namespace {

// Room around each chip for its floating shadow.
constexpr double margin = 24;

ui::Picture sheet(const std::vector<std::string>& texts, ui::ColorScheme scheme) {
    const ui::Environment environment = facetest::faceEnvironment(scheme);
    double width = 0;
    double height = margin;
    ui::DisplayList placed;
    for (const std::string& text : texts) {
        const ui::Placed chip = ui::layout(QuorinTooltipChip(text), ui::ProposedSize::ideal(), environment);
        placed.add(ui::TransformCommand{
            {margin, height}, 0, 1, 1, {}, std::make_shared<const ui::DisplayList>(ui::draw(chip))});
        width = std::max(width, chip.frame.width());
        height += chip.frame.height() + margin;
    }
    const ui::Size size{width + 2 * margin, height};
    // A page unlike the chip's fill, so that its edge and border show.
    const RGBA page = scheme == ui::ColorScheme::dark ? RGBA{48, 40, 60, 1} : RGBA{200, 214, 230, 1};
    ui::DisplayList list;
    list.fill({{}, size}, toUi(page));
    list.append(placed);
    return ui::Picture::render(list, size, 2);
}

TEST(TooltipGoldenTest, ChipsInBothSchemes) {
    const std::vector<std::string> texts{
        "Bold",
        "Search or jump to… (Ctrl+K)",
        "(Ctrl+Shift+Tab)",
        "Close Tab (⌘W)",
        "Moves the selected notes into the folder you pick next, keeping their order and their "
        "links (Ctrl+Shift+M)",
    };
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark})
        EXPECT_TRUE(ui::testing::matchesGolden(sheet(texts, scheme), scheme == ui::ColorScheme::dark
                                                                         ? "tooltip-chips-dark"
                                                                         : "tooltip-chips-light"));
}

} // namespace
} // namespace quorin
