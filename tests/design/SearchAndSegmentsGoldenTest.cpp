// Golden sheets of the search field, the segmented control, the empty state and the desktop's
// standard switch, in light and dark, each driven into its state on a manual clock.
//
// Goldens live in tests/design/fixtures/native-{search-field,segmented,empty-state,platform-switch}-*.png.
// To regenerate them after an intended change, run:
//   QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='SearchAndSegmentsGolden*'
// and look at the new pictures before committing them.
#include "design/EmptyState.hpp"
#include "design/SearchField.hpp"
#include "design/SegmentedControl.hpp"
#include "design/Switch.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::Cell;
using facetest::matchesInBothSchemes;

// The control over a value its cell's own host keeps, so that each sheet starts afresh.
template <class T> ui::View owned(T initial, std::function<ui::View(ui::Binding<T>)> control) {
    // The builder runs after this function has returned, so it captures the initial value and the
    // control by copy. The initial value only seeds the state; later changes go through the
    // binding.
    return ui::Stateful("owner", [initial, control](const ui::StateScope& scope) {
        return control(scope.state("value", initial).binding());
    });
}

// The identity becomes the prefix of the names the drive functions use, such as "field:entry" and
// "field:clear".
ui::View searchField(std::string query, std::string prompt, std::string symbol, std::string identity) {
    return owned<std::string>(std::move(query), [prompt, symbol, identity](ui::Binding<std::string> text) {
        SearchField field(text, prompt, symbol);
        field.identity = identity;
        // Only the width is fixed. The field chooses its own height inside the 38-high cell, so a
        // change in height shows in the picture.
        return field.body().frame(280, std::nullopt);
    });
}

// Makes one cell of the sheet. The default drive does nothing, which leaves the field at rest.
Cell search(
    std::string query, std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {}) {
    return {[query] { return searchField(query, "Filter notes", "line.3.horizontal.decrease", "field"); },
            {280, 38},
            std::move(drive)};
}

TEST(SearchAndSegmentsGoldenTest, SearchField) {
    const auto focus = [](ui::ViewDriver& driver) {
        driver.click("field:entry");
        // Waits the whole fade, so the sheet shows the finished ring and not a step of it.
        driver.advance(SearchField::focusSeconds);
    };
    // The clear button exists only while there is text, so this drive has to be paired with a
    // query that isn't empty.
    const auto hoverClear = [](ui::ViewDriver& driver) { driver.hover("field:clear"); };
    const Cell magnifier{[] { return searchField("", "Search chats", "magnifyingglass", "chats"); },
                         {280, 38}};
    // An empty and a filled field appear both at rest and focused, so the pictures separate the
    // effect of the focus from the effect of the text.
    matchesInBothSchemes({search(""), magnifier, search("meeting notes"), search("", focus),
                          search("meeting notes", focus), search("meeting notes", hoverClear)},
                         "native-search-field");
}

enum class Period { day, week, month };

// The options are copied into the cell, because its builder runs after the caller's list may be
// gone.
Cell segmented(
    Period initial, std::vector<SegmentedControl<Period>::Option> options,
    std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {}) {
    return {[initial, options] {
                return owned<Period>(initial, [options](ui::Binding<Period> selection) {
                    return SegmentedControl<Period>(selection, options).body().frame(300, 36);
                });
            },
            {300, 36},
            std::move(drive)};
}

TEST(SearchAndSegmentsGoldenTest, SegmentedControl) {
    const std::vector<SegmentedControl<Period>::Option> periods{
        {Period::day, "Day"}, {Period::week, "Week"}, {Period::month, "Month"}};
    // Segments are numbered from zero, so "segmented:2" is the third one, Month.
    const auto hoverLast = [](ui::ViewDriver& driver) { driver.hover("segmented:2"); };
    // Halfway through the slide from the first segment to the last.
    const auto sliding = [](ui::ViewDriver& driver) {
        driver.click("segmented:2");
        // Only a third of slideSeconds passes after the click, so the thumb is caught on its way.
        driver.advance(Segmented::slideSeconds / 3);
    };
    // Besides the plain states, the sheet covers a selection that no option holds (Month among Day
    // and Week), a title too long for its share, and a list without options.
    matchesInBothSchemes({segmented(Period::day, periods), segmented(Period::week, periods, hoverLast),
                          segmented(Period::day, periods, sliding),
                          segmented(Period::month, {{Period::day, "Day"}, {Period::week, "Week"}}),
                          segmented(Period::day, {{Period::day, "Day"},
                                                  {Period::week, "Every week of the year, one after another"},
                                                  {Period::month, "Month"}}),
                          segmented(Period::day, {})},
                         "native-segmented");
}

// Each cell passes its own height, since the states differ in how much text they have and whether
// an action follows.
Cell empty(EmptyState state, double height) {
    return {[state] { return state.body().frame(420, std::nullopt); }, {420, height}};
}

TEST(SearchAndSegmentsGoldenTest, EmptyState) {
    // The states go from full to sparse: message with action, title alone, then title with
    // message. The last gives an action title with an empty function, so its picture records what
    // half an action draws.
    matchesInBothSchemes(
        {empty(EmptyState(
                   "person.2", "Nothing has been shared with you yet",
                   "Pages people share with you directly, from their Personal or from any workspace, show up "
                   "here.",
                   "Invite someone", [] {}),
               250),
         empty(EmptyState("web:zoom-out", "No results"), 150),
         empty(EmptyState("quorin.vesk-ai", "Ask about your notes", "Answers appear here."), 180),
         empty(EmptyState("web:not-an-icon", "A title long enough to wrap onto a second line in this width",
                          std::nullopt, "Unused", {}),
               190)},
        "native-empty-state");
}

// The starting value lives in the cell's own state, so a click in a drive really flips the switch,
// while the disabled flag stays fixed.
Cell platformSwitch(
    bool on, bool disabled, std::function<void(ui::ViewDriver&)> drive = [](ui::ViewDriver&) {}) {
    return {[on, disabled] {
                return owned<bool>(on, [disabled](ui::Binding<bool> value) {
                    return nativeSwitchToggle("wifi", ui::Text("Background sync"), value)
                        .disabled(disabled)
                        .frame(320, 30);
                });
            },
            {320, 30},
            std::move(drive)};
}

TEST(SearchAndSegmentsGoldenTest, PlatformSwitch) {
    const auto halfway = [](ui::ViewDriver& driver) {
        driver.click("wifi:switch");
        // The manual clock stops 0.1 after the click, so the same in-between frame is drawn on
        // each run.
        driver.advance(0.1);
    };
    // The first four cells are every pairing of on and disabled; the fifth catches a switch
    // between its two states.
    matchesInBothSchemes({platformSwitch(false, false), platformSwitch(true, false),
                          platformSwitch(false, true), platformSwitch(true, true),
                          platformSwitch(false, false, halfway)},
                         "native-platform-switch");
}

} // namespace
} // namespace quorin
