// Golden sheets of the native list: a group of rows with every accessory, and section headers in
// both styles with and without their action, the action also under the pointer.
//
// Goldens live in tests/design/fixtures/native-rows-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='RowsGolden*'
// and look at the new pictures before committing them.
#include "design/Rows.hpp"
#include "tests/design/ControlSheet.hpp"

#include <unicode/uloc.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::Cell;
using facetest::matchesInBothSchemes;

// Pins ICU's default locale for the length of each test, so that text formatted by locale does not
// make the goldens depend on the machine.
class RowsGoldenTest : public ::testing::Test {
  protected:
    // The name is copied into a string before the body runs, because ICU owns the returned pointer
    // and uloc_setDefault may change what it points to.
    RowsGoldenTest() : locale(uloc_getDefault()) {
        // ICU functions do nothing when handed a code that already holds a failure, so it has to
        // start at zero.
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("en_US", &error);
    }
    ~RowsGoldenTest() override {
        UErrorCode error = U_ZERO_ERROR;
        // The default is shared by the whole process; without this, later tests would run in
        // en_US.
        uloc_setDefault(locale.c_str(), &error);
    }

    std::string locale;
};

TEST_F(RowsGoldenTest, GroupWithEveryAccessory) {
    // The same size frames the group and sizes its cell, so the two cannot drift apart.
    const ui::Size room{340, 460};
    const Cell group{
        [room] {
            return RowGroup([] {
                       std::vector<ui::View> rows{
                           ListRow("All notes", std::nullopt, "doc.text", RowAccessory::count(1234)),
                           RowDivider{34},
                           ListRow("Inbox", std::nullopt, "tray", RowAccessory::badge(150)),
                           RowDivider{34},
                           ListRow("Reminders", std::string("Every morning at nine"), "bell",
                                   RowAccessory::text("Weekly")),
                           RowDivider{34},
                           ListRow("Sorted by title", std::nullopt, "textformat", RowAccessory::check(true)),
                           RowDivider{34},
                           ListRow("Sorted by date", std::nullopt, "calendar", RowAccessory::check(false)),
                           RowDivider{0},
                           ListRow("Version", std::nullopt, "info.circle", RowAccessory::none()),
                           RowDivider{34},
                           ListRow("A row title long enough to wrap onto a second line and then be cut",
                                   std::string("Its subtitle"), "folder", RowAccessory::chevron()),
                       };
                       return rows;
                   })
                .body()
                .frame(room.width, room.height, ui::Alignment::top());
        },
        room};
    matchesInBothSchemes({group}, "native-rows-group");
}

// The header is captured by value because the cell builds its view after this function has
// returned.
Cell header(SectionHeader made, std::function<void(ui::ViewDriver&)> drive = {}) {
    Cell cell{[made] { return made.body().frame(320, 40, ui::Alignment::top()); }, {320, 40}};
    // Without a drive the cell keeps the one it was created with instead of having it overwritten
    // by an empty function.
    if (drive) cell.drive = std::move(drive);
    return cell;
}

TEST_F(RowsGoldenTest, SectionHeaders) {
    // Does nothing when called, but counts as an action, unlike the empty {} passed to the first
    // and last headers.
    const auto none = [] {};
    // The last header has a label but no action, the counterpart to the third, which has both. The
    // fourth equals the third except for the pointer over its action.
    matchesInBothSchemes(
        {header(SectionHeader("Recent", SectionHeader::Style::caps, std::nullopt, {})),
         header(SectionHeader("Recent", SectionHeader::Style::caps, std::string("Clear"), none)),
         header(SectionHeader("Folders", SectionHeader::Style::title, std::string("See all"), none)),
         header(SectionHeader("Folders", SectionHeader::Style::title, std::string("See all"), none),
                [](ui::ViewDriver& driver) { driver.hover("sectionAction"); }),
         header(SectionHeader("Folders", SectionHeader::Style::title, std::string("See all"), {}))},
        "native-rows-headers");
}

} // namespace
} // namespace quorin
