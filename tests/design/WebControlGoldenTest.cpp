// Golden sheets of the small controls as a user meets them: checkbox rows by state in both
// looks, spinner frames, slider states and arrival frames, each driven on a manual clock.
//
// Goldens live in tests/design/fixtures/web-controls-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebControlGolden*'
// and look at the new pictures before committing them.
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebArrival.hpp"
#include "design/WebCheckbox.hpp"
#include "design/WebSlider.hpp"
#include "design/WebSpinner.hpp"
#include "tests/design/ControlSheet.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/MotionPreference.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>

namespace quorin {
namespace {

using ui::ColorScheme;

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

using facetest::Cell;
using facetest::matchesInBothSchemes;

ui::Binding<bool> fixed(bool value) {
    return ui::Binding<bool>([value] { return value; }, [](bool) {});
}

const ui::Size rowSize{220, 24};

Cell checkbox(const char* label, bool on, std::function<void(ui::ViewDriver&)> drive = {},
              bool disabled = false, bool native = false) {
    Cell cell{[=] {
                  return WebCheckboxRow("box", fixed(on), ui::Text(label))
                      .frame(rowSize.width, rowSize.height)
                      .disabled(disabled)
                      .environment([native](ui::Environment& values) {
                          if (native) setNativeChrome(values, macChrome);
                      });
              },
              rowSize};
    if (drive) cell.drive = std::move(drive);
    return cell;
}

void hoverRow(ui::ViewDriver& driver) {
    driver.moveTo({100, 12});
}

void pressRow(ui::ViewDriver& driver) {
    driver.pressAt({100, 12});
}

TEST(WebControlGoldenTest, CheckboxStates) {
    matchesInBothSchemes(
        {checkbox("Off", false), checkbox("Off, pointer over", false, hoverRow), checkbox("On", true),
         checkbox("On, pointer over", true, hoverRow), checkbox("Disabled", false, hoverRow, true),
         checkbox("Disabled, on", true, {}, true), checkbox("Pressed", false, pressRow),
         checkbox("Native off", false, {}, false, true), checkbox("Native on", true, {}, false, true),
         checkbox("Native pressed", true, pressRow, false, true),
         checkbox("Native disabled", false, {}, true, true)},
        "web-controls-checkbox");
}

Cell spinner(double at, bool tinted = false, bool reduceMotion = false) {
    Cell cell{[tinted] {
                  return WebSpinner("spin", 24, tinted).environment([](ui::Environment& values) {
                      values.foreground = {0, 122, 255, 1};
                  });
              },
              {24, 24},
              [at](ui::ViewDriver& driver) { driver.advance(at); }};
    cell.reduceMotion = reduceMotion;
    return cell;
}

TEST(WebControlGoldenTest, SpinnerFramesOnTheClock) {
    // A quarter turn apart; tinted takes the surroundings' blue; Reduce Motion stands still.
    matchesInBothSchemes(
        {spinner(0), spinner(0.25), spinner(0.5), spinner(0.25, true), spinner(0.25, false, true)},
        "web-controls-spinner");
}

const ui::Size sliderSize{216, WebSlider::height};

// `room`: space after the slider, where a value past the range draws its thumb.
Cell slider(double value, std::function<void(ui::ViewDriver&)> drive = {}, bool disabled = false,
            double room = 0) {
    auto bound = std::make_shared<double>(value);
    Cell cell{
        [bound, disabled, room] {
            const ui::Binding<double> binding([bound] { return *bound; },
                                              [bound](double next) { *bound = next; });
            return WebSlider::make("size", binding, {0.85, 1.35}, 0.05, "Text size", [](double) {})
                .frame(sliderSize.width, sliderSize.height)
                .disabled(disabled)
                .frame(ui::FrameLimits().minWidth(sliderSize.width + room).aligned(ui::Alignment::leading()));
        },
        {sliderSize.width + room, sliderSize.height}};
    if (drive) cell.drive = std::move(drive);
    return cell;
}

TEST(WebControlGoldenTest, SliderStates) {
    matchesInBothSchemes(
        {
            slider(1.1),
            slider(1.1,
                   [](ui::ViewDriver& driver) {
                       driver.moveTo({108, 10});
                   }),
            // Held and moved to 1.35: the drag has written the value, the border stays thick.
            slider(1.1,
                   [](ui::ViewDriver& driver) {
                       driver.pressAt({108, 10});
                       driver.moveTo({180, 10});
                   }),
            slider(0.85, [](ui::ViewDriver& driver) { driver.key(GDK_KEY_Tab); }),
            slider(1.1, {}, true),
            // Past the top of the range: the thumb stands beyond the track's end.
            slider(1.45, {}, false, 40),
        },
        "web-controls-slider");
}

ui::View card() {
    return ui::ColorView({0, 122, 255, 1}).frame(60, 24);
}

Cell arrival(bool sheet, double at, bool reduceMotion = false) {
    Cell cell{
        [sheet] { return (sheet ? webSheetIn(card(), "arrive") : webPopIn(card(), "arrive")).frame(80, 40); },
        {80, 40},
        [at](ui::ViewDriver& driver) { driver.advance(at); }};
    cell.reduceMotion = reduceMotion;
    return cell;
}

class WebControlGoldenArrival : public ::testing::Test {
  protected:
    WebControlGoldenArrival() { ui::setMotionSettings(settings); }
    ~WebControlGoldenArrival() override { ui::setMotionSettings(nullptr); }

    std::shared_ptr<ui::ScriptedAppearanceSource> settings = std::make_shared<ui::ScriptedAppearanceSource>();
};

TEST_F(WebControlGoldenArrival, FramesOnTheClock) {
    // Pop-in and sheet-in at the start, mid-way through the spring and at rest.
    matchesInBothSchemes({arrival(false, 0), arrival(false, 0.08), arrival(false, 2), arrival(true, 0),
                          arrival(true, 0.08), arrival(true, 2)},
                         "web-controls-arrival");
}

TEST_F(WebControlGoldenArrival, UnderReduceMotionOnlyTheOpacityMoves) {
    settings->enableAnimations = false;
    matchesInBothSchemes({arrival(false, 0), arrival(false, 0.06), arrival(true, 0.06), arrival(true, 2)},
                         "web-controls-arrival-reduced");
}

} // namespace
} // namespace quorin
