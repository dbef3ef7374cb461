// The native list's rows, headers, groups and dividers: what each accessory shows and how much
// room it keeps, heights, colours and paddings, what is read aloud, and the row's whole
// rectangle taking the tap of the button around it.
#include "design/Rows.hpp"
#include "design/ColorRamps.hpp"
#include "design/UiColors.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/ViewDriver.hpp"

#include <unicode/uloc.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

// The width proposed to every row, header and group drawn here. The divider test works from it:
// 320 less 12 on each side leaves 296 inside a group.
constexpr double rowWidth = 320;

// Pins the ICU default locale to en_US for each test, because the expected texts spell out grouped
// digits such as "1,234", which another locale could group differently.
class RowsTest : public ::testing::Test {
  protected:
    // The old locale is copied in the initialiser list, so it is saved before the body replaces
    // the default.
    RowsTest() : locale(uloc_getDefault()) {
        // ICU functions return at once when handed a failure code, so the status has to start as
        // U_ZERO_ERROR before the call.
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("en_US", &error);
    }
    // The ICU default belongs to the whole process, so it is put back here; otherwise later tests
    // in the same binary would run under en_US.
    ~RowsTest() override {
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault(locale.c_str(), &error);
    }

    // Draws one row at the fixed width with the height left open, so the height a test reads is
    // the row's own choice. The title and the tray icon are the same unless a test passes another
    // title.
    static facetest::DrawnFace row(RowAccessory accessory, std::optional<std::string> subtitle = std::nullopt,
                                   std::string title = "Inbox") {
        return facetest::drawFace(
            ListRow(std::move(title), std::move(subtitle), "tray", std::move(accessory)),
            facetest::faceEnvironment(), {rowWidth, std::nullopt});
    }

    // An owned copy rather than the pointer ICU returned, since the constructor goes on to change
    // the default that pointer described.
    std::string locale;
};

// Collects the first line of each drawn text in drawing order. A wrapped title therefore gives
// only its first line, and a text with no lines at all would break the call to front().
std::vector<std::string> shownTexts(const facetest::DrawnFace& face) {
    std::vector<std::string> shown;
    for (const ui::TextCommand& text : face.texts())
        shown.push_back(text.layout->lines().front().text);
    return shown;
}

TEST_F(RowsTest, EachAccessoryShowsItsPartsAndChevron) {
    // A count of zero still shows its "0", and a badge of 150 is cut to "99+". An off check
    // expects its mark to be placed, just as an on check does; the next test tells the two apart.
    const struct {
        const char* name;
        RowAccessory accessory;
        std::vector<std::string> texts;
        bool chevron;
        bool check;
    } cases[] = {
        {"count groups digits", RowAccessory::count(1234), {"Inbox", "1,234"}, true, false},
        {"count of zero", RowAccessory::count(0), {"Inbox", "0"}, true, false},
        {"badge caps at 99+", RowAccessory::badge(150), {"Inbox", "99+"}, true, false},
        {"text", RowAccessory::text("Weekly"), {"Inbox", "Weekly"}, true, false},
        {"check on", RowAccessory::check(true), {"Inbox"}, false, true},
        {"check off", RowAccessory::check(false), {"Inbox"}, false, true},
        {"none", RowAccessory::none(), {"Inbox"}, false, false},
        {"chevron alone", RowAccessory::chevron(), {"Inbox"}, true, false},
    };
    for (const auto& c : cases) {
        const auto face = row(c.accessory);
        // Comparing whole vectors also fixes the order, title before accessory, and fails on any
        // extra text.
        EXPECT_EQ(shownTexts(face), c.texts) << c.name;
        EXPECT_EQ(face.placed.find("chevron") != nullptr, c.chevron) << c.name;
        EXPECT_EQ(face.placed.find("check") != nullptr, c.check) << c.name;
    }
}

TEST_F(RowsTest, AnOffCheckIsTransparentButKeepsItsRoom) {
    const auto on = row(RowAccessory::check(true));
    const auto off = row(RowAccessory::check(false));
    ASSERT_NE(off.placed.find("check"), nullptr);
    // Equal frames mean that toggling the check moves nothing else in the row.
    EXPECT_EQ(off.placed.find("check")->frame, on.placed.find("check")->frame);
    // Nothing of the off mark reaches the picture: only the row's icon is drawn.
    const auto visibleStrokes = [](const facetest::DrawnFace& face) {
        int count = 0;
        // Marks may arrive as Cairo commands or as shape strokes, so both kinds are counted. A
        // command at zero opacity is still in the list and has to be passed over by hand.
        for (const auto& [command, opacity] : face.all<ui::CairoCommand>())
            if (opacity > 0) ++count;
        for (const auto& [command, opacity] : face.all<ui::ShapeStrokeCommand>())
            if (opacity > 0) ++count;
        return count;
    };
    // A row without an accessory gives the number of marks the icon alone needs. The on check must
    // exceed it and the off check must equal it exactly.
    const int icon = visibleStrokes(row(RowAccessory::none()));
    EXPECT_GT(visibleStrokes(on), icon);
    EXPECT_EQ(visibleStrokes(off), icon);
    const auto titleWidth = [](const facetest::DrawnFace& face) {
        return face.texts().front().layout->size().width;
    };
    // The title is given the same width in both states, so it can't wrap differently when the
    // check changes.
    EXPECT_EQ(titleWidth(on), titleWidth(off));
}

TEST_F(RowsTest, RowsAreAtLeast44HighAndWrapLongTitlesToTwoLines) {
    // A one-line title lands exactly on the minimum. The long title below grows past 44, which
    // shows that the figure is a floor and not a fixed height.
    EXPECT_EQ(row(RowAccessory::chevron()).placed.frame.size.height, 44);
    const auto tall =
        row(RowAccessory::chevron(), std::nullopt,
            "A very long row title that goes on and on past two lines of the row to show the cut");
    const auto& lines = tall.texts().front().layout->lines();
    // The count is asserted before back() is read. Two lines with the last one truncated means
    // that the limit cut the text, not that it happened to fit.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines.back().truncated);
    EXPECT_GT(tall.placed.frame.size.height, 44);
    const auto withSubtitle = row(RowAccessory::none(), std::string("12 notes"));
    EXPECT_EQ(shownTexts(withSubtitle), (std::vector<std::string>{"Inbox", "12 notes"}));
}

TEST_F(RowsTest, ARowIsReadAsOneElementOfItsTexts) {
    // The label joins title, subtitle and accessory text with commas. A check adds no words: its
    // state is carried by the selected trait, so its two rows share one label.
    const struct {
        RowAccessory accessory;
        std::string label;
        bool selected;
    } cases[] = {
        {RowAccessory::count(1234), "Inbox, Updated today, 1,234", false},
        {RowAccessory::text("Weekly"), "Inbox, Updated today, Weekly", false},
        // The badge draws "99+" but says the whole count.
        {RowAccessory::badge(150), "Inbox, Updated today, 150", false},
        {RowAccessory::check(true), "Inbox, Updated today", true},
        {RowAccessory::check(false), "Inbox, Updated today", false},
    };
    for (const auto& c : cases) {
        const auto face = row(c.accessory, std::string("Updated today"));
        const auto elements = ui::accessibleElements(face.placed);
        // Stops the test unless there is exactly one element, because the lines below index the
        // first.
        ASSERT_EQ(elements.size(), 1u) << c.label;
        EXPECT_EQ(elements[0].element.label, c.label);
        EXPECT_EQ(elements[0].element.traits.selected, c.selected) << c.label;
    }
}

TEST_F(RowsTest, TheWholeRowTakesTheTapOfItsButton) {
    // Declared before the driver, whose button keeps a reference to it, so the counter outlives
    // the view that writes to it.
    int taps = 0;
    ui::ViewDriver driver(
        [&taps] {
            return ui::Button("row", ListRow("Inbox", std::nullopt, "tray", RowAccessory::chevron()),
                              [&taps] { ++taps; });
        },
        {rowWidth, 44});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    // The empty middle of the row, between the title and the chevron.
    driver.pressAt({rowWidth / 2, 22});
    // A tap needs press and release at the same place. The point is (160, 22), the centre of the
    // 320 by 44 view, where the row draws nothing.
    driver.releaseAt({rowWidth / 2, 22});
    EXPECT_EQ(taps, 1);
}

// The index counts texts in drawing order: 0 is the title and 1 a header's action. An index past
// the end throws from at() instead of reading stray memory.
ui::Color textColor(const facetest::DrawnFace& face, std::size_t index = 0) {
    return face.texts().at(index).color;
}

TEST_F(RowsTest, HeaderStylesSetTheirPaddingAndInk) {
    for (const SectionHeader::Style style : {SectionHeader::Style::caps, SectionHeader::Style::title}) {
        const bool caps = style == SectionHeader::Style::caps;
        const auto face = facetest::drawFace(SectionHeader("Recent", style, std::nullopt, {}),
                                             facetest::faceEnvironment(), {rowWidth, std::nullopt});
        const auto texts = face.texts();
        ASSERT_EQ(texts.size(), 1u);
        // The expected ink is the light value of the token, so this holds only while the shared
        // face environment uses the light scheme.
        EXPECT_EQ(texts[0].color,
                  toUi((caps ? QuorinTokens::Chrome::inkFaint : QuorinTokens::Chrome::heading).light));
        // The title's own line box starts below the padding.
        const ui::Placed& padded = face.placed;
        // Whatever height the text doesn't fill is vertical padding: 4 for caps and 8 for title.
        // The small tolerance absorbs rounding in the subtraction.
        EXPECT_NEAR(padded.frame.size.height - texts[0].layout->size().height, caps ? 4 : 8, 1e-9);
        const auto elements = ui::accessibleElements(face.placed);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].element.label, "Recent");
        EXPECT_TRUE(elements[0].element.traits.header);
    }
}

TEST_F(RowsTest, AHeaderActionNeedsBothItsTitleAndItsAction) {
    // Builds a header from any mix of title and action, so that each half can be left out in turn.
    const auto header = [](std::optional<std::string> title, std::function<void()> action) {
        return facetest::drawFace(
            SectionHeader("Notes", SectionHeader::Style::title, std::move(title), std::move(action)),
            facetest::faceEnvironment(), {rowWidth, std::nullopt});
    };
    // An empty std::function counts as no action, so a title alone draws no button. The next line
    // checks the reverse, an action with no title.
    EXPECT_EQ(header(std::string("See all"), {}).placed.find("sectionAction"), nullptr);
    EXPECT_EQ(header(std::nullopt, [] {}).placed.find("sectionAction"), nullptr);
    const auto both = header(std::string("See all"), [] {});
    ASSERT_NE(both.placed.find("sectionAction"), nullptr);
    // The header title is drawn first, which makes the action's text number 1.
    EXPECT_EQ(textColor(both, 1), toUi(QuorinTokens::Chrome::inkMuted.light));

    int runs = 0;
    ui::ViewDriver driver(
        [&runs] {
            return SectionHeader("Notes", SectionHeader::Style::title, std::string("See all"),
                                 [&runs] { ++runs; })
                .body();
        },
        {rowWidth, 40});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    // The button is found by its identifier, so the click doesn't depend on where the header
    // places it.
    driver.click("sectionAction");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(driver.accessibility("sectionAction").traits.button);
}

TEST_F(RowsTest, ADividerWithoutInsetSpansTheGroupsInnerWidth) {
    // Two dividers sit directly on each other between two rows, so their frames and the group's
    // total height show any gap the group might add.
    const auto face = facetest::drawFace(
        RowGroup([] {
            return std::vector<ui::View>{
                ListRow("Inbox", std::nullopt, "tray", RowAccessory::chevron()),
                RowDivider{0}.body().identifier("flush"), RowDivider{58}.body().identifier("inset"),
                ListRow("Archive", std::nullopt, "archivebox", RowAccessory::none())};
        }),
        facetest::faceEnvironment(), {rowWidth, std::nullopt});
    // Rows and dividers touch; the hairlines are three quarters of a point.
    const ui::Placed* flush = face.placed.find("flush");
    const ui::Placed* inset = face.placed.find("inset");
    ASSERT_NE(flush, nullptr);
    ASSERT_NE(inset, nullptr);
    // The divider's frame is 320 - 24 = 296 wide and starts at 12, which is the group's padding on
    // either side.
    EXPECT_EQ(flush->frame.size.width, rowWidth - 24);
    EXPECT_EQ(flush->frame.origin.x, 12);
    EXPECT_EQ(flush->frame.size.height, 0.75);
    EXPECT_EQ(inset->frame.origin.y, flush->frame.maxY());
    // 44 + 0.75 + 0.75 + 44 makes 89.5, leaving no room for spacing or for vertical padding in the
    // group.
    EXPECT_EQ(face.placed.frame.size.height, 44 + 0.75 + 0.75 + 44);
    // The inset divider's line starts 58 in.
    const auto fills = face.all<ui::ShapeFillCommand>();
    // The hairlines are picked out by their height of 0.75, because the list may hold other fills.
    // The ASSERT on the size guards the indexing that follows.
    std::vector<ui::Rect> lines;
    for (const auto& [fill, opacity] : fills)
        if (std::holds_alternative<ui::RoundedRectOutline>(fill.outline) &&
            std::get<ui::RoundedRectOutline>(fill.outline).rect.size.height == 0.75)
            lines.push_back(std::get<ui::RoundedRectOutline>(fill.outline).rect);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].minX(), 12);
    // The inset moves the start only: the line runs from 70 to 308, while the flush one starts at
    // 12.
    EXPECT_EQ(lines[1].minX(), 12 + 58);
    EXPECT_EQ(lines[1].maxX(), rowWidth - 12);
}

} // namespace
} // namespace quorin
