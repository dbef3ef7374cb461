// Golden sheets of the menu panel in both schemes and both looks: the note menu with the row
// its owner highlights, a menu of every kind of row with the pointer over its danger row, and
// a select list with its chosen and its highlighted option.
//
// Goldens live in tests/design/fixtures/web-menu-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebMenuGolden*'
// and look at the new pictures before committing them.
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebMenuPanel.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorin {
namespace {

using ui::ColorScheme;

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

constexpr double margin = 24;

struct Cell {
    WebMenuPanel panel;
    // The row the pointer rests on, if any.
    std::optional<std::string> pointer;
};

std::vector<Cell> cells() {
    const WebMenuPanel note{
        .items = {WebMenuItem::heading("Note"),
                  WebMenuItem::item("Duplicate", {.icon = WebIcon::copy, .shortcut = "Ctrl+D"}),
                  WebMenuItem::item("Mark as done", {.icon = WebIcon::check, .id = "done"}),
                  WebMenuItem::separator(0),
                  WebMenuItem::item("Move to Trash", {.icon = WebIcon::trash, .danger = true})},
        .highlighted = "done"};
    const WebMenuPanel every{
        .items = {WebMenuItem::heading("Folders"),
                  WebMenuItem::item("Travel", {.checked = true, .swatch = ui::Color{94, 120, 84, 1}}),
                  WebMenuItem::item("Recipes",
                                    {.checked = false, .detail = "12", .swatch = ui::Color{190, 110, 60, 1}}),
                  WebMenuItem::separator(1), WebMenuItem::ai("Ask the assistant", "Ctrl+J"),
                  WebMenuItem::item("Share",
                                    {.icon = WebIcon::copy, .description = "Send a copy of this folder"}),
                  disabled(WebMenuItem::item("Paste", {.shortcut = "Ctrl+V"}), true),
                  WebMenuItem::separator(2),
                  WebMenuItem::item("Delete folder", {.icon = WebIcon::trash, .danger = true})},
        .width = 240};
    const WebMenuPanel select{.items = {WebMenuItem::item("Newest first", {.checked = true}),
                                        WebMenuItem::item("Oldest first"), WebMenuItem::item("Title")},
                              .width = 160,
                              .highlighted = "Oldest first",
                              .select = true};
    return {{note, std::nullopt}, {every, "Delete folder"}, {select, std::nullopt}};
}

// The panels side by side on a page unlike every surface, at twice the resolution.
ui::Picture sheet(ColorScheme scheme, bool native) {
    std::vector<std::pair<ui::Size, ui::DisplayList>> drawn;
    for (const Cell& cell : cells()) {
        const WebMenuPanel panel = cell.panel;
        ui::ViewDriver driver([panel] { return ui::View(panel); }, {600, 600});
        ui::Environment environment = facetest::faceEnvironment(scheme);
        if (native) setNativeChrome(environment, macChrome);
        driver.host().setEnvironment(environment);
        const ui::Size size = driver.host().idealSize();
        driver.host().setSize(size);
        driver.host().update();
        if (cell.pointer) driver.hover(webMenuRowIdentifier(*cell.pointer));
        drawn.emplace_back(size, driver.host().draw());
    }
    double width = margin;
    double height = 0;
    for (const auto& [size, list] : drawn) {
        width += size.width + margin;
        height = std::max(height, size.height);
    }
    const ui::Size total{width, height + 2 * margin};
    const RGBA page = scheme == ColorScheme::dark ? RGBA{48, 40, 60, 1} : RGBA{232, 236, 226, 1};
    ui::DisplayList list;
    list.fill(ui::makeRect(0, 0, total.width, total.height), toUi(page));
    double x = margin;
    for (auto& [size, cell] : drawn) {
        list.add(ui::TransformCommand{
            {x, margin}, 0, 1, 1, {}, std::make_shared<const ui::DisplayList>(std::move(cell))});
        x += size.width + margin;
    }
    return ui::Picture::render(list, total, 2);
}

TEST(WebMenuGoldenTest, OrdinaryAndSelectPanelsInBothLooksAndSchemes) {
    for (const bool native : {false, true})
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const std::string name = std::string("web-menu") + (native ? "-native" : "") +
                                     (scheme == ColorScheme::dark ? "-dark" : "-light");
            EXPECT_TRUE(ui::testing::matchesGolden(sheet(scheme, native), name));
        }
}

} // namespace
} // namespace quorin
