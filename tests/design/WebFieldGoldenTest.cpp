// Golden sheets of the icon buttons in their states, the select trigger, the text field in
// its looks and the dialog sample, in both schemes.
//
// Goldens live in tests/design/fixtures/web-fields-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebFieldGolden*'
// and look at the new pictures before committing them.
#include "design/NativeChrome.hpp"
#include "design/WebIconButton.hpp"
#include "design/WebSelectTrigger.hpp"
#include "design/WebTextField.hpp"
#include "design/specimens/MatchSpecimenView.hpp"
#include "tests/design/ControlSheet.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::Cell;
using facetest::matchesInBothSchemes;

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

const ui::Size iconCell{52, 40};

// The button at (10, 4) in its cell.
Cell iconButton(WebIcon icon, bool pressedLook, std::function<void(ui::ViewDriver&)> drive = {},
                bool disabled = false) {
    Cell cell{[=] {
                  return ui::View(WebIconButton{icon, "Toggle", pressedLook, [] {}})
                      .disabled(disabled)
                      .padding({4, 10, 4, 10});
              },
              iconCell};
    if (drive) cell.drive = std::move(drive);
    return cell;
}

void hover(ui::ViewDriver& driver) {
    driver.moveTo({26, 20});
}

void hold(ui::ViewDriver& driver) {
    driver.moveTo({26, 20});
    driver.pressAt({26, 20});
}

TEST(WebFieldGoldenTest, IconButtonStates) {
    matchesInBothSchemes({iconButton(WebIcon::x, false), iconButton(WebIcon::x, false, hover),
                          iconButton(WebIcon::x, false, hold), iconButton(WebIcon::copy, true),
                          iconButton(WebIcon::copy, true, hover), iconButton(WebIcon::copy, true, hold),
                          iconButton(WebIcon::x, false, hover, true),
                          iconButton(WebIcon::x, false, hold, true)},
                         "web-fields-icon-buttons");
}

Cell trigger(std::string label, double minWidth) {
    return Cell{
        [=] {
            return ui::View(WebSelectTrigger{label, minWidth}).frame(280, 32, ui::Alignment::leading());
        },
        {280, 32}};
}

TEST(WebFieldGoldenTest, SelectTriggers) {
    matchesInBothSchemes({trigger("Newest first", 160), trigger("A label far too long for the trigger", 160),
                          trigger("Newest first", 0)},
                         "web-fields-select");
}

// A field 240 wide; `native` installs the chrome, `still` renders it as a still does.
Cell textField(std::string text, std::string placeholder, bool native, bool still,
               std::function<void(ui::ViewDriver&)> drive = {}) {
    Cell cell{[=] {
                  return ui::View(WebTextField{placeholder, ui::Binding<std::string>::constant(text), 240})
                      .padding({4, 4, 4, 4})
                      .environment([native, still](ui::Environment& values) {
                          if (native) setNativeChrome(values, macChrome);
                          values.webSnapshot = still;
                      });
              },
              {248, 42}};
    if (drive) cell.drive = std::move(drive);
    return cell;
}

void focusOnPadding(ui::ViewDriver& driver) {
    driver.pressAt({10, 21});
    driver.releaseAt({10, 21});
    driver.advance(0.2);
}

void hoverField(ui::ViewDriver& driver) {
    driver.moveTo({120, 21});
    driver.advance(0.2);
}

TEST(WebFieldGoldenTest, TextFieldLooks) {
    matchesInBothSchemes(
        {textField("Kyoto in November", "Title", false, false), textField("", "Search notes", false, false),
         textField("Kyoto in November", "Title", false, true), textField("", "Search notes", false, true),
         textField("Kyoto in November", "Title", true, false),
         textField("", "Search notes", true, false, hoverField),
         textField("Kyoto in November", "Title", true, false, focusOnPadding),
         textField("Kyoto in November", "Title", true, true)},
        "web-fields-text");
}

TEST(WebFieldGoldenTest, DialogSample) {
    // As the specimens render it: a still, with room for the panel's shadows.
    matchesInBothSchemes({Cell{[] {
                                   return matchSample("dialog").padding(24).environment(
                                       [](ui::Environment& values) { values.webSnapshot = true; });
                               },
                               {488, 240}}},
                         "web-fields-dialog");
}

} // namespace
} // namespace quorin
