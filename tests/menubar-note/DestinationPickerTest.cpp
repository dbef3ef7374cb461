// The destination picker driven as a user drives it: keys in the search field, the pointer over
// rows and chips, and the model's loading answers arriving while it is shown.
#include "menubar-note/views/DestinationPicker.hpp"

#include "menubar-note/NoteDestinations.hpp"
#include "tests/menubar-note/NoteTesting.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using namespace menunote::picking;

// Checks the destination picker at two levels. The first tests call its plain functions for
// highlight moves, Return, headers, indents and messages on rows made by hand with rowOf, which
// uses one string as both id and name. The fixture's tests run the whole view in a ViewDriver
// without a window: answer() feeds spaces through the host's waiting reply, keys, pointer and
// type() act on the view, and message() and lit() read back what it shows. After a change made
// outside the driver, driver.advance(0) has to run before the tree is read.
DestinationRow rowOf(std::string space, std::optional<std::string> folder, bool enabled = true,
                     std::optional<std::string> section = std::nullopt, std::int64_t depth = 0) {
    DestinationRow row;
    row.destination = {space, space, folder, folder};
    row.kind = folder ? DestinationRow::Kind::folder : DestinationRow::Kind::drafts;
    row.title = folder.value_or("Drafts");
    row.depth = depth;
    row.enabled = enabled;
    row.section = std::move(section);
    return row;
}

TEST(DestinationPicking, ArrowsMoveOverEnabledRowsAndStopAtTheEnds) {
    // a and d enabled, b disabled, c enabled.
    const std::vector<DestinationRow> rows{rowOf("s", "a"), rowOf("s", "b", false), rowOf("s", "c"),
                                           rowOf("s", "d")};
    // Expected values are taken from the rows themselves, so the table does not depend on how an
    // id is put together.
    const auto id = [&](std::size_t index) { return std::optional<std::string>(rows[index].id()); };
    struct Case {
        std::optional<std::string> from;
        int step;
        std::optional<std::string> to;
    };
    // With nothing highlighted, a step down starts at the first enabled row and a step up at the
    // last. From a, a step down passes over the disabled b and lands on c; at either end the
    // highlight stays put instead of wrapping.
    for (const Case& c : {
             Case{std::nullopt, 1, id(0)},
             Case{std::nullopt, -1, id(3)},
             Case{id(0), 1, id(2)},
             Case{id(2), -1, id(0)},
             Case{id(0), -1, id(0)},
             Case{id(3), 1, id(3)},
             // A disabled or gone highlight starts again from an end.
             Case{id(1), 1, id(0)},
             Case{id(1), -1, id(3)},
             Case{std::string("|gone|drafts"), 1, id(0)},
         })
        EXPECT_EQ(movedHighlight(rows, c.from, c.step), c.to) << c.from.value_or("none") << " " << c.step;

    const std::vector<DestinationRow> none{rowOf("s", "x", false)};
    EXPECT_EQ(movedHighlight(none, std::nullopt, 1), std::nullopt);
    // With no enabled row to move to, the highlight comes back as it was, even when it sits on a
    // disabled row.
    EXPECT_EQ(movedHighlight(none, none[0].id(), -1), none[0].id());
}

TEST(DestinationPicking, ReturnPicksTheHighlightElseTheFirstEnabledMatch) {
    const std::vector<DestinationRow> rows{rowOf("s", "a", false), rowOf("s", "b"), rowOf("s", "c")};
    struct Case {
        std::optional<std::string> highlighted;
        std::string query;
        std::optional<std::string> picked;
    };
    // An enabled highlight wins whatever the query. Without one, Return falls back to the first
    // enabled row, here b, but only when there is a query; with an empty field it picks nothing. A
    // highlight on the disabled a counts as none.
    for (const Case& c : {
             Case{rows[2].id(), "", rows[2].id()},
             Case{rows[2].id(), "pl", rows[2].id()},
             Case{std::nullopt, "", std::nullopt},
             Case{std::nullopt, "pl", rows[1].id()},
             // A blank query counts as a query here.
             Case{std::nullopt, " ", rows[1].id()},
             Case{rows[0].id(), "", std::nullopt},
             Case{rows[0].id(), "pl", rows[1].id()},
         }) {
        const auto row = rowForReturn(rows, c.highlighted, c.query);
        EXPECT_EQ(row ? std::optional(row->id()) : std::nullopt, c.picked)
            << c.highlighted.value_or("none") << " '" << c.query << "'";
    }
    EXPECT_EQ(rowForReturn({}, std::nullopt, "x"), std::nullopt);
}

TEST(DestinationPicking, HeadersIndentsAndTheHeightEstimate) {
    // Two sections, Recent and Work, and a last row with no section. The depths 3, 8 and 2 serve
    // the indent checks further down.
    const std::vector<DestinationRow> rows{
        rowOf("s", "r", true, "Recent", 3), rowOf("s", std::nullopt, true, "Work"),
        rowOf("s", "deep", true, "Work", 8), rowOf("s", "mid", true, "Work", 2), rowOf("s", "loose")};
    EXPECT_TRUE(startsSection(rows, 0, ""));
    EXPECT_TRUE(startsSection(rows, 1, ""));
    EXPECT_FALSE(startsSection(rows, 2, ""));
    // The section changes here too, from Work to none, but a row without a section has no header
    // to show.
    EXPECT_FALSE(startsSection(rows, 4, ""));
    // Any query turns headers off, even a single space, because the text is not trimmed.
    EXPECT_FALSE(startsSection(rows, 0, "w"));
    EXPECT_FALSE(startsSection(rows, 0, " "));
    // Five rows of 28, two headers of 26 and 8 for the list's padding give 200. With a query the
    // headers drop out, leaving 148.
    EXPECT_EQ(estimatedListHeight(rows, ""), 5 * 28 + 2 * 26 + 8);
    EXPECT_EQ(estimatedListHeight(rows, " "), 5 * 28 + 8);
    EXPECT_EQ(estimatedListHeight({}, ""), 8);

    EXPECT_EQ(indent(rows[0], ""), 0);  // recent rows never indent
    // A step is 14 wide, so depth 8 is cut to 6 and gives 6 * 14 = 84, while depth 2 gives 28.
    // With a query the list is flat and nothing indents.
    EXPECT_EQ(indent(rows[2], ""), 84); // depth capped at 6
    EXPECT_EQ(indent(rows[3], ""), 28);
    EXPECT_EQ(indent(rows[3], "m"), 0);
}

TEST(DestinationPicking, MessagesInPlaceOfTheList) {
    const std::vector<NoteSpace> loaded{space("s", "Space")};
    const std::vector<DestinationRow> rows{rowOf("s", std::nullopt)};
    // Nothing loaded and a failure: the failure is told. Nothing loaded and no failure means that
    // the answer is still on its way.
    EXPECT_EQ(message(std::nullopt, std::string("The page did not answer."), {}, ""),
              "Couldn't list the folders: The page did not answer.");
    EXPECT_EQ(message(std::nullopt, std::nullopt, {}, ""), "Loading folders\u2026");
    // Once spaces are loaded, a later failure is not shown.
    EXPECT_EQ(message(loaded, std::string("gone"), rows, ""), std::nullopt);
    // The query is quoted as typed: its own straight quotes stay inside the typographic pair.
    EXPECT_EQ(message(loaded, std::nullopt, {}, "Tr\u00e8s \"x\""),
              "No folders match \u201CTr\u00e8s \"x\"\u201D.");
    EXPECT_EQ(message(loaded, std::nullopt, {}, ""), "No folders here yet.");
}

// Shared by most of the tests below. Plans has depth 1 and so lies under Work, and the second
// space cannot be written to. Shown without a query, the first space lists drafts, Work, Plans and
// Trips in that order; the folder indexes in the tests refer to this data.
const std::vector<NoteSpace> twoSpaces{
    space("personal", "Personal", true, {{"work", "Work", 0}, {"plans", "Plans", 1}, {"trips", "Trips", 0}}),
    space("team", "Team Space", false, {{"shared", "Shared", 0}}),
};

class DestinationPickerTest : public NoteModelTest {
  protected:
    DestinationPickerTest() {
        // Bundled fonts make text measure the same wherever the tests run, which the frame checks
        // rely on.
        driver.host().setEnvironment(bundledFontsEnvironment());
        driver.advance(0);
    }

    void answer(std::vector<NoteSpace> spaces) {
        // The picker's request for spaces reaches the host only once the loop has run. The second
        // run, after the reply, carries the answer into the model, and the advance then brings the
        // view up to date. Just the oldest waiting request is answered.
        loop.runUntilIdle();
        ASSERT_FALSE(host->spaceReplies.empty());
        host->spaceReplies.front()(std::move(spaces));
        host->spaceReplies.pop_front();
        loop.runUntilIdle();
        driver.advance(0);
    }
    // As the live text widget edits the field.
    void type(const std::string& text) {
        const ui::Placed* field = driver.host().tree().find("destination-picker-search");
        ASSERT_NE(field, nullptr);
        // The identifier may sit on a wrapper, so this follows first children down to the text
        // entry itself. Writing through its binding takes the same way into the picker as an edit.
        while (!ui::textEntryOf(*field)) {
            ASSERT_FALSE(field->children.empty());
            field = &field->children.front();
        }
        ui::textEntryOf(*field)->binding().set(text);
        driver.advance(0);
    }
    // The message's lines, joined by spaces.
    std::string message() {
        const ui::Placed* shown = driver.host().tree().find("destination-picker-message");
        std::string lines;
        // Walks the tree depth first, parents before children, so the lines come in tree order. A
        // std::function is used because the lambda calls itself. With no message on show the
        // result is empty.
        const std::function<void(const ui::Placed&)> collect = [&](const ui::Placed& placed) {
            if (const auto text = ui::shownText(*placed.view)) lines += (lines.empty() ? "" : " ") + *text;
            for (const ui::Placed& child : placed.children)
                collect(child);
        };
        if (shown) collect(*shown);
        return lines;
    }
    // The rows that draw the highlight behind them.
    std::vector<std::string> lit() {
        std::vector<std::string> found;
        for (const auto& row : rows())
            if (const ui::Placed* placed = driver.host().tree().find("destination-row:" + row.id())) {
                const ui::Placed* back = placed->find("destination-row-highlight");
                const ui::DisplayList list = ui::draw(*back);
                for (const auto& command : list.commands())
                    if (const auto* fill = std::get_if<ui::ShapeFillCommand>(&command))
                        if (std::get<ui::Color>(fill->paint).alpha > 0) found.push_back(row.id());
            }
        return found;
    }
    std::vector<DestinationRow> rows(const std::string& query = "") const {
        // Before the spaces have loaded this works on an empty list, so it can be called at any
        // point of a test.
        return destinationRows(model->spaces().current().value_or(std::vector<NoteSpace>{}),
                               model->destination().space, query, model->recentDestinations());
    }

    // Counts the picker's requests to close. It stands before the driver, whose view closure
    // refers to it.
    int closes = 0;
    ui::ViewDriver driver{[this] { return destinationPicker(*model, [this] { ++closes; }); }, {288, 420}};
};

TEST_F(DestinationPickerTest, ShowingLoadsTheSpacesAndFocusesTheSearch) {
    loop.runUntilIdle();
    // One request for one showing, and the search field has the focus before any answer is in.
    EXPECT_EQ(host->spaceReplies.size(), 1u);
    EXPECT_EQ(message(), "Loading folders\u2026");
    ASSERT_TRUE(driver.host().focusedIdentity());
    answer(twoSpaces);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(driver.exists("destination-row:Personal|personal|drafts"));
    EXPECT_TRUE(driver.exists("destination-row:Personal|personal|plans"));
    EXPECT_TRUE(driver.exists("destination-picker-spaces"));
    EXPECT_EQ(driver.accessibility("destination-chip:team").label, "Team Space, view only");
    EXPECT_TRUE(driver.accessibility("destination-chip:personal").traits.selected);
    EXPECT_FALSE(driver.accessibility("destination-chip:team").traits.selected);
    // The picked destination carries the check and is spoken as selected.
    EXPECT_TRUE(driver.accessibility("destination-row:Personal|personal|drafts").traits.selected);
    EXPECT_EQ(driver.accessibility("destination-row:Personal|personal|plans").label, "Plans");
}

TEST_F(DestinationPickerTest, ASpaceThatIsGoneShowsTheFirstSpaceWithNoChipMarked) {
    // The model's destination is still in the space "personal", which this answer lacks. The list
    // falls back to Alpha, but no chip is marked, since the destination itself has not moved
    // there.
    answer({space("a", "Alpha", true, {{"x", "X", 0}}), space("b", "Beta", true)});
    EXPECT_TRUE(driver.exists("destination-row:Alpha|a|x"));
    EXPECT_FALSE(driver.accessibility("destination-chip:a").traits.selected);
    EXPECT_FALSE(driver.accessibility("destination-chip:b").traits.selected);
    driver.click("destination-chip:b");
    EXPECT_TRUE(driver.accessibility("destination-chip:b").traits.selected);
    EXPECT_TRUE(driver.exists("destination-row:Beta|b|drafts"));
    EXPECT_FALSE(driver.exists("destination-row:Alpha|a|x"));
}

TEST_F(DestinationPickerTest, AStripWiderThanThePickerScrollsSideways) {
    std::vector<NoteSpace> many;
    for (int index = 0; index < 6; ++index)
        many.push_back(space("s" + std::to_string(index), "Workspace number " + std::to_string(index)));
    // Six chips with long names cannot fit in the picker's width of 288, so the last one starts
    // out beyond the strip's right edge.
    answer(many);
    const ui::Rect strip = driver.frameOf("destination-picker-spaces");
    EXPECT_EQ(strip.height(), 34);
    const double first = driver.frameOf("destination-chip:s0").minX();
    EXPECT_GT(driver.frameOf("destination-chip:s5").maxX(), strip.maxX());
    // Far more than there is to scroll: the offset stops at the end, with the last chip 8 short of
    // the strip's edge. There the click below can reach it.
    EXPECT_TRUE(driver.scroll(strip.center(), 10000, 0));
    EXPECT_LT(driver.frameOf("destination-chip:s0").minX(), first);
    EXPECT_NEAR(driver.frameOf("destination-chip:s5").maxX(), strip.maxX() - 8, 1e-9);
    driver.click("destination-chip:s5");
    EXPECT_TRUE(driver.exists("destination-row:Workspace number 5|s5|drafts"));
}

TEST_F(DestinationPickerTest, AFailedLoadShowsTheHostsSentenceUntilSpacesArrive) {
    loop.runUntilIdle();
    ASSERT_FALSE(host->spaceReplies.empty());
    // The reply is failed instead of answered, so no spaces ever load and the list has nothing to
    // stand on.
    host->spaceReplies.front().fail(hostFailure("The page did not answer."));
    host->spaceReplies.pop_front();
    loop.runUntilIdle();
    driver.advance(0);
    EXPECT_EQ(message(), "Couldn't list the folders: The page did not answer.");
    EXPECT_FALSE(driver.exists("destination-picker-list"));
}

TEST_F(DestinationPickerTest, DownAndReturnPickTheFirstRowAndClose) {
    answer(twoSpaces);
    // The first Down lands on the drafts, the next two pass Work and reach Plans, and Up goes back
    // to Work. Return therefore picks folders[0].
    EXPECT_TRUE(driver.key(GDK_KEY_Down));
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|drafts"}));
    EXPECT_TRUE(driver.key(GDK_KEY_Down));
    EXPECT_TRUE(driver.key(GDK_KEY_Down));
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|plans"}));
    EXPECT_TRUE(driver.key(GDK_KEY_Up));
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|work"}));
    EXPECT_TRUE(driver.key(GDK_KEY_Return));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sameTarget(model->destination(), folderIn(twoSpaces[0], twoSpaces[0].folders[0])));
    // A pick also goes to the front of the recent destinations.
    EXPECT_TRUE(
        sameTarget(model->recentDestinations().front(), folderIn(twoSpaces[0], twoSpaces[0].folders[0])));
}

TEST_F(DestinationPickerTest, ReturnWithNothingHighlightedKeepsThePickerOpenAndEscapeCloses) {
    answer(twoSpaces);
    // The picker takes the key even though there is nothing to pick, so Return does not go on to
    // the field. Neither the close count nor the recent list may change.
    EXPECT_TRUE(driver.key(GDK_KEY_Return));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(model->recentDestinations().size(), 0u);
    EXPECT_TRUE(driver.key(GDK_KEY_Escape));
    EXPECT_EQ(closes, 1);
    // Other keys go on to the field.
    EXPECT_FALSE(driver.key(GDK_KEY_a));
}

TEST_F(DestinationPickerTest, TypingSearchesEverySpaceAndClearsTheHighlight) {
    answer(twoSpaces);
    driver.key(GDK_KEY_Down);
    ASSERT_EQ(lit().size(), 1u);
    // Only Plans matches "pla". Had the highlight on the drafts outlived the typing, Return would
    // pick the drafts instead of folders[1].
    type("pla");
    EXPECT_TRUE(lit().empty());
    // A search runs over all the spaces, so the chips that choose one are gone until the field is
    // empty again.
    EXPECT_FALSE(driver.exists("destination-picker-spaces"));
    ASSERT_TRUE(driver.exists("destination-picker-clear"));
    EXPECT_EQ(driver.accessibility("destination-picker-clear").label, "Clear the search");
    // Return picks the first enabled match.
    driver.key(GDK_KEY_Return);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sameTarget(model->destination(), folderIn(twoSpaces[0], twoSpaces[0].folders[1])));
}

TEST_F(DestinationPickerTest, NoMatchQuotesTheQueryAndTheClearButtonEmptiesIt) {
    answer(twoSpaces);
    type("zebra");
    EXPECT_EQ(message(), "No folders match \u201Czebra\u201D.");
    // Clearing has to undo the whole search: the message and the button go, and the chips come
    // back.
    driver.click("destination-picker-clear");
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(driver.exists("destination-picker-clear"));
    EXPECT_TRUE(driver.exists("destination-picker-spaces"));
}

TEST_F(DestinationPickerTest, ThePointerHighlightsAndAClickPicks) {
    answer(twoSpaces);
    driver.hover("destination-row:Personal|personal|trips");
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|trips"}));
    // Leaving a row keeps its highlight; the keys go on from it.
    driver.leave();
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|trips"}));
    // Pointer and keys share one highlight: Up starts from Trips, where the pointer left it, and
    // reaches Plans.
    driver.key(GDK_KEY_Up);
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|plans"}));
    // The click picks the row under the pointer, not Plans, which the keys had just highlighted.
    driver.click("destination-row:Personal|personal|trips");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sameTarget(model->destination(), folderIn(twoSpaces[0], twoSpaces[0].folders[2])));
}

TEST_F(DestinationPickerTest, AViewOnlySpaceShowsItsRowsButNothingThereCanBePicked) {
    answer(twoSpaces);
    // A click on a chip changes which space is listed, not the model's destination, which is still
    // the personal drafts at the end.
    driver.click("destination-chip:team");
    EXPECT_TRUE(driver.accessibility("destination-chip:team").traits.selected);
    ASSERT_TRUE(driver.exists("destination-row:Team Space|team|shared"));
    driver.hover("destination-row:Team Space|team|shared");
    // Highlighted, but a disabled row draws no highlight and Return picks nothing.
    EXPECT_TRUE(lit().empty());
    // Neither Return nor a click may close the picker here, as the space's only folder is
    // disabled.
    driver.key(GDK_KEY_Return);
    driver.click("destination-row:Team Space|team|shared");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(sameTarget(model->destination(), personalDrafts()));
    // No enabled row: the arrows change nothing.
    driver.key(GDK_KEY_Down);
    EXPECT_TRUE(lit().empty());
}

TEST_F(DestinationPickerTest, TheKeyboardScrollsTheHighlightedRowIntoView) {
    std::vector<NoteFolder> folders;
    // Twenty folders and the drafts make 21 rows of 28, or 588, well over the list's height of
    // 248. The last row therefore starts out below the visible part.
    for (int index = 0; index < 20; ++index)
        folders.push_back({"f" + std::to_string(index), "Folder " + std::to_string(index), 0});
    answer({space("personal", "Personal", true, folders)});
    const ui::Rect list = driver.frameOf("destination-picker-list");
    EXPECT_EQ(list.height(), 248);
    const std::string last = "destination-row:Personal|personal|f19";
    EXPECT_GT(driver.frameOf(last).minY(), list.maxY());
    // With nothing highlighted, Up starts from the last enabled row.
    driver.key(GDK_KEY_Up);
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|f19"}));
    // The list scrolls just far enough: the row's bottom edge meets the list's.
    EXPECT_NEAR(driver.frameOf(last).maxY(), list.maxY(), 1e-9);
    // Down from the first row scrolls back to the top.
    for (int step = 0; step < 25; ++step)
        driver.key(GDK_KEY_Down, {}, true);
    // 25 steps are more than the 21 rows, so the highlight is sure to reach the first row and stop
    // there.
    for (int step = 0; step < 25; ++step)
        driver.key(GDK_KEY_Up, {}, true);
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|drafts"}));
    EXPECT_GE(driver.frameOf("destination-row:Personal|personal|drafts").minY(), list.minY());
    // The pointer's wheel scrolls too, and rows moved out of sight take no pointer.
    EXPECT_TRUE(driver.scroll(list.center(), 0, 1000));
    // The wheel runs to the very end of the content, which leaves a gap of 4 under the last row.
    // The keyboard had stopped at the row's own edge.
    EXPECT_NEAR(driver.frameOf(last).maxY(), list.maxY() - 4, 1e-9);
    const ui::Rect hidden = driver.frameOf("destination-row:Personal|personal|f2");
    ASSERT_LT(hidden.maxY(), list.minY());
    // This row still has a frame, but above the list's top edge. A pointer at its centre must not
    // light it, so the highlight stays on the drafts.
    driver.moveTo(hidden.center());
    EXPECT_EQ(lit(), (std::vector<std::string>{"Personal|personal|drafts"}));
    driver.click("destination-row:Personal|personal|f19");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(
        sameTarget(model->destination(), NoteDestination{"personal", "Personal", "f19", "Folder 19"}));
}

} // namespace
} // namespace quorin::testing
