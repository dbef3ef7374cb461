// Golden sheets of every button variant and size at rest, under the pointer and pressed, in
// both schemes and both looks: each button is driven in a host of its own, and the sheet
// places the frames side by side.
//
// Goldens live in tests/design/fixtures/web-button-states-*.png. To regenerate them after an
// intended change, run:
//   QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebButtonStatesGolden*'
// and look at the new pictures before committing them.
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebButton.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

enum class Pointer { rest, over, pressed };
constexpr Pointer pointers[] = {Pointer::rest, Pointer::over, Pointer::pressed};

constexpr double cellWidth = 150;
constexpr double cellHeight = 48;
constexpr double margin = 16;

// One button as the pointer leaves it, drawn at its ideal size.
ui::DisplayList drawn(const WebButton& button, ColorScheme scheme, bool native, Pointer pointer,
                      ui::Size& size) {
    ui::ViewDriver driver([button] { return ui::View(button).identifier("button"); },
                          {cellWidth, cellHeight});
    ui::Environment environment = facetest::faceEnvironment(scheme);
    if (native) setNativeChrome(environment, macChrome);
    driver.host().setEnvironment(environment);
    size = driver.host().idealSize();
    driver.host().setSize(size);
    driver.host().update();
    if (pointer != Pointer::rest) driver.hover("button");
    if (pointer == Pointer::pressed) driver.pressAt(driver.frameOf("button").center());
    return driver.host().draw();
}

// Rows of variant and size, columns of rest, over and pressed.
ui::Picture sheet(ColorScheme scheme, bool native) {
    const RGBA page = scheme == ColorScheme::dark ? RGBA{48, 40, 60, 1} : RGBA{246, 246, 247, 1};
    const int rows = static_cast<int>(allWebButtonVariants.size() * allWebButtonSizes.size());
    const ui::Size total{2 * margin + 3 * cellWidth, 2 * margin + rows * cellHeight};
    ui::DisplayList list;
    list.fill(ui::makeRect(0, 0, total.width, total.height), toUi(page));
    int row = 0;
    for (const WebButtonVariant variant : allWebButtonVariants)
        for (const WebButtonSize size : allWebButtonSizes) {
            const WebButton button{.title =
                                       std::string(rawValue(variant)) + " " + std::string(rawValue(size)),
                                   .variant = variant,
                                   .size = size};
            for (int column = 0; column < 3; ++column) {
                ui::Size extent;
                ui::DisplayList cell = drawn(button, scheme, native, pointers[column], extent);
                const ui::Point origin{margin + column * cellWidth,
                                       margin + row * cellHeight + (cellHeight - extent.height) / 2};
                list.add(ui::TransformCommand{
                    origin, 0, 1, 1, {}, std::make_shared<const ui::DisplayList>(std::move(cell))});
            }
            ++row;
        }
    return ui::Picture::render(list, total, 2);
}

TEST(WebButtonStatesGoldenTest, RestOverAndPressedInBothLooksAndSchemes) {
    for (const bool native : {false, true})
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const std::string name = std::string("web-button-states") + (native ? "-native" : "") +
                                     (scheme == ColorScheme::dark ? "-dark" : "-light");
            EXPECT_TRUE(ui::testing::matchesGolden(sheet(scheme, native), name));
        }
}

} // namespace
} // namespace quorin
