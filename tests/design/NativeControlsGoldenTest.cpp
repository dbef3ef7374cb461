// Golden sheets of the native-look controls as a user meets them: every button kind by size
// and state, chips, badges, switches and sync states, each driven on a manual clock.
//
// Goldens live in tests/design/fixtures/native-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='NativeControlsGolden*'
// and look at the new pictures before committing them.
#include "design/Avatar.hpp"
#include "design/Buttons.hpp"
#include "design/Chips.hpp"
#include "design/IconButtons.hpp"
#include "design/Switch.hpp"
#include "design/SyncStatus.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/Button.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::Cell;
using facetest::matchesInBothSchemes;

// Builds sheets of small cells and compares each sheet with its stored picture in both colour
// schemes. A Cell pairs a function that builds a view with the room it is drawn in, and may carry
// a drive step that moves the pointer, presses, clicks or advances the clock to reach the wanted
// state. Small helpers make the cells for one sort of control, and each test gathers them in a
// list and hands it with a picture name to matchesInBothSchemes. Room sizes are fixed, so pointer
// positions can be given as plain coordinates.
enum class Press { rest, hover, pressed, disabled };

// Makes the cell for one button. The closures capture by value because they run after this
// function has returned.
Cell button(QuorinButtonKind kind, QuorinButtonSize size, Press state) {
    const ui::Size room{180, 44};
    Cell cell{[=] {
                  const QuorinButtonStyle style{kind, size, false};
                  return ui::Button(
                             "b", ui::Text("Save changes"), [] {}, style)
                      .disabled(state == Press::disabled)
                      .frame(room.width, room.height);
              },
              room};
    // The frame centres the button in its room, so the middle, (90, 22), is on it whatever its
    // size.
    const ui::Point middle{room.width / 2, room.height / 2};
    // Disabled buttons get the pointer too, so that a hover tint on one would show in the picture.
    if (state == Press::hover || state == Press::disabled)
        cell.drive = [middle](ui::ViewDriver& driver) { driver.moveTo(middle); };
    // The press is not released, which keeps the pressed look for the picture.
    if (state == Press::pressed)
        cell.drive = [middle](ui::ViewDriver& driver) {
            driver.moveTo(middle);
            driver.pressAt(middle);
        };
    return cell;
}

TEST(NativeControlsGoldenTest, ButtonsByKindSizeAndState) {
    const struct {
        QuorinButtonKind kind;
        const char* name;
    } kinds[] = {{QuorinButtonKind::primary, "primary"},
                 {QuorinButtonKind::secondary, "secondary"},
                 {QuorinButtonKind::ghost, "ghost"},
                 {QuorinButtonKind::destructive, "destructive"}};
    // One sheet for each kind, with three sizes by four states, so twelve cells; a changed kind
    // then touches its own pictures alone.
    for (const auto& kind : kinds) {
        std::vector<Cell> cells;
        for (const QuorinButtonSize size :
             {QuorinButtonSize::small, QuorinButtonSize::medium, QuorinButtonSize::large})
            for (const Press state : {Press::rest, Press::hover, Press::pressed, Press::disabled})
                cells.push_back(button(kind.kind, size, state));
        matchesInBothSchemes(cells, std::string("native-buttons-") + kind.name);
    }
}

TEST(NativeControlsGoldenTest, FullWidthButton) {
    // The true in the style asks for full width, so the button should fill the 240 points of the
    // frame and not just fit its label.
    matchesInBothSchemes(
        {{[] {
              return ui::Button(
                         "b", ui::Text("Continue"), [] {},
                         QuorinButton::quorin(QuorinButtonKind::primary, QuorinButtonSize::large, true))
                  .frame(240, 44);
          },
          {240, 44}}},
        "native-buttons-full-width");
}

// Takes the chip by value and keeps a copy in the body, so callers can pass temporaries.
Cell chip(Chip made, std::function<void(ui::ViewDriver&)> drive = {}) {
    Cell cell{[made] { return made.body().frame(200, 32); }, {200, 32}};
    // Without a drive step the cell keeps its default one, and the chip is shown at rest.
    if (drive) cell.drive = std::move(drive);
    return cell;
}

TEST(NativeControlsGoldenTest, ChipsAndBadges) {
    // An empty lambda still counts as an action, while {} leaves the std::function empty. The
    // first and the overlong chip therefore have no action and the others do.
    const auto none = [] {};
    // The middle of the 200 by 32 room, where the chip is centred.
    const auto hover = [](ui::ViewDriver& driver) { driver.moveTo({100, 16}); };
    std::vector<Cell> cells{
        chip(Chip("Recent", std::nullopt, std::nullopt, false, {})),
        chip(Chip("Pinned", std::string("pin"), std::nullopt, false, none)),
        chip(Chip("Notes", std::nullopt, 128, false, none)),
        chip(Chip("Notes", std::string("doc.text"), 42, true, none)),
        chip(Chip("Hovered", std::string("bookmark"), 3, false, none), hover),
        chip(Chip("A title too long to fit its chip", std::nullopt, std::nullopt, false, {})),
    };
    // The counts cover both sides of the cap: 99 is the last number drawn as it is, 100 and 1000
    // are shortened.
    for (const Badge::Tone tone : {Badge::Tone::ember, Badge::Tone::neutral})
        cells.push_back({[tone] {
                             return ui::HStack({Badge{0, tone}, Badge{7, tone}, Badge{99, tone},
                                                Badge{100, tone}, Badge{1000, tone},
                                                SignalDot{{63, 174, 110, 1}}},
                                               ui::VerticalAlignment::center, 8)
                                 .frame(200, 24);
                         },
                         {200, 24}});
    matchesInBothSchemes(cells, "native-chips");
}

Cell switchCell(bool on, bool disabled, std::function<void(ui::ViewDriver&)> drive = {}) {
    // The callback drops the new value, so the switch stays in the state given here whatever
    // happens to it.
    Cell cell{[on, disabled] { return QuorinSwitch("Sync", on, disabled, [](bool) {}).body().frame(60, 30); },
              {60, 30}};
    if (drive) cell.drive = std::move(drive);
    return cell;
}

TEST(NativeControlsGoldenTest, Switches) {
    // The middle of the 60 by 30 room.
    const auto hover = [](ui::ViewDriver& driver) { driver.moveTo({30, 15}); };
    // Halfway through the knob's move, with Reduce Motion's ease-out.
    auto value = std::make_shared<bool>(false);
    // Body and callback share one value, so the click changes what the next build of the view
    // reads.
    const Cell moving{[value] {
                          return QuorinSwitch("Sync", *value, false, [value](bool next) { *value = next; })
                              .body()
                              .identifier("switch")
                              .frame(60, 30);
                      },
                      {60, 30},
                      [](ui::ViewDriver& driver) {
                          driver.click("switch");
                          // The click writes a plain bool, which does not announce itself, so the
                          // view is marked for rebuilding by hand.
                          driver.host().context()->invalidate();
                          // The zero step lets the rebuilt view start its motion at the present
                          // time; the next step then moves the clock into it. One step alone would
                          // leave no separate starting frame.
                          driver.advance(0);
                          driver.advance(0.03);
                      },
                      true};
    matchesInBothSchemes({switchCell(false, false), switchCell(true, false), switchCell(false, false, hover),
                          switchCell(true, false, hover), switchCell(false, true), switchCell(true, true),
                          moving},
                         "native-switch");
}

// Makes the cell for one sync state and advances the clock by at seconds first. With the default 0
// a pulsing dot is caught at the start of its pulse.
Cell sync(SyncIndicator state, bool showsLabel, double at = 0) {
    return {[state, showsLabel] {
                return SyncStatusView(state, showsLabel).body().frame(200, 24, ui::Alignment::leading());
            },
            {200, 24},
            [at](ui::ViewDriver& driver) { driver.advance(at); }};
}

TEST(NativeControlsGoldenTest, SyncStates) {
    // Saved appears twice, with and without its label. The other pulsing states stay at time 0, so
    // the later cell alone shows a faded dot.
    matchesInBothSchemes({sync(SyncIndicator::saved(), true), sync(SyncIndicator::saving(), true),
                          sync(SyncIndicator::syncing("12 of 40"), true),
                          // Most of the way into the pulse's fade.
                          sync(SyncIndicator::syncing(std::nullopt), true, 0.8),
                          sync(SyncIndicator::offline(3), true), sync(SyncIndicator::conflict(), true),
                          sync(SyncIndicator::error(std::nullopt), true),
                          sync(SyncIndicator::saved(), false)},
                         "native-sync-status");
}

// Takes a function instead of a view, so the control is built afresh whenever the body runs. The
// leading alignment puts it at the left edge, which is what makes hover and press points near x =
// 10 or 15 hit it.
Cell row(std::function<ui::View()> body, double height, std::function<void(ui::ViewDriver&)> drive = {}) {
    Cell cell{[body, height] { return body().frame(220, height, ui::Alignment::leading()); }, {220, height}};
    if (drive) cell.drive = std::move(drive);
    return cell;
}

ui::Image portrait() {
    // Wider than tall, in two colours, so that the crop to the square shows.
    std::vector<std::uint8_t> pixels;
    // Rows outside and columns inside give the pixels row by row, four bytes each: 40 x 20 x 4 =
    // 3200 bytes, which has to agree with the size passed to fromRgba.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // The colour changes at column 20, halfway across, so a crop shifted to one side would
            // show unequal halves.
            const bool left = x < 20;
            pixels.insert(pixels.end(),
                          {std::uint8_t(left ? 220 : 40), 120, std::uint8_t(left ? 60 : 200), 255});
        }
    return ui::Image::fromRgba(40, 20, pixels);
}

TEST(NativeControlsGoldenTest, AvatarsCheckboxesIconButtonsAndGlass) {
    // Returns a drive step for a point. It moves there before pressing, as a real pointer would,
    // and leaves the button down.
    const auto press = [](ui::Point point) {
        return [point](ui::ViewDriver& driver) {
            driver.moveTo(point);
            driver.pressAt(point);
        };
    };
    const auto hover = [](ui::Point point) {
        return [point](ui::ViewDriver& driver) { driver.moveTo(point); };
    };
    // The names differ in case and in number of words, and the last avatar has a picture instead.
    // The points (10, 12) and (15, 18) lie at half the height of their rows, over the control.
    std::vector<Cell> cells{
        row(
            [] {
                return ui::HStack({Avatar{"ada lovelace", std::nullopt, 40},
                                   Avatar{"plato", std::nullopt, 24},
                                   Avatar{"grace brewster hopper", std::nullopt, 32},
                                   Avatar{"Grace Hopper", portrait(), 40}},
                                  ui::VerticalAlignment::center, 10);
            },
            44),
        row([] { return Checkbox(ui::Binding<bool>::constant(false), "Off").body(); }, 24),
        row([] { return Checkbox(ui::Binding<bool>::constant(true), "On").body(); }, 24),
        row([] { return Checkbox(ui::Binding<bool>::constant(false), "Hovered").body(); }, 24,
            hover({10, 12})),
        row([] { return IconButton("bell", "Notifications", std::nullopt, [] {}).body(); }, 36),
        row([] { return IconButton("bell", "Notifications", 3, [] {}).body(); }, 36),
        row([] { return IconButton("bell", "Notifications", 250, [] {}).body(); }, 36),
        row([] { return IconButton("magnifyingglass", "Search", std::nullopt, [] {}).body(); }, 36,
            hover({15, 18})),
        row([] { return IconButton("magnifyingglass", "Search", std::nullopt, [] {}).body(); }, 36,
            press({15, 18})),
    };
    // The pill is drawn once with its normal glass and once with Reduce Transparency, over the
    // same stripes, so the two cells differ in that setting alone.
    for (const bool reduce : {false, true})
        cells.push_back(row(
            [reduce] {
                const ui::View pill = glassPill({IconButton("bell", "Notifications", 2, [] {}),
                                                 IconButton("gearshape", "Settings", {}, [] {})});
                // Stripes behind the glass show how much of them it lets through.
                return ui::ZStack({ui::HStack({ui::ColorView(ui::Color{244, 96, 54, 1}).frame(30, 44),
                                               ui::ColorView(ui::Color{63, 174, 110, 1}).frame(30, 44)},
                                              ui::VerticalAlignment::center, 20),
                                   pill.environment([reduce](ui::Environment& values) {
                                       // Set on the pill and not on the whole stack, so the
                                       // stripes are outside its reach.
                                       values.reduceTransparency = reduce;
                                   })},
                                  ui::Alignment::leading())
                    .padding({0, 8, 0, 0});
            },
            48));
    matchesInBothSchemes(cells, "native-marks");
}

} // namespace
} // namespace quorin
