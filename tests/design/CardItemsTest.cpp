/*
 * Checks how a card's control groups become the rows of a single menu, and which of three fits a
 * given width allows. foldedCardMenu gathers the button groups at the top and then adds the others
 * in order, each behind a separator that carries the group's position. optionMenuEntries makes the
 * checkable rows for a set of options. Running a row's action leads back to the group's callback,
 * which these tests log in a Recorder.
 */
#include "design/CardItems.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

std::vector<std::string> ids(const std::vector<WebMenuEntry>& entries) {
    std::vector<std::string> result;
    for (const WebMenuEntry& entry : entries)
        result.push_back(entry.item.id);
    return result;
}

// The row is disabled on purpose. Rows that foldedCardMenu builds itself are enabled, so the flag
// shows whether a supplied row came through untouched.
WebMenuEntry row(std::string id, WebMenuItem::Kind kind = WebMenuItem::Kind::item) {
    WebMenuItem item;
    item.id = std::move(id);
    item.kind = kind;
    return {item, [] {}, true};
}

struct Recorder {
    std::vector<std::string> calls;
    // The callback holds a pointer to this recorder, so the recorder must outlive the menus made
    // with it. The prefix tells which group was called.
    CardPick pick(std::string prefix) {
        return [this, prefix](const std::string& id) { calls.push_back(prefix + id); };
    }
};

// Logs whether an anchor arrived, as the callback receives the one that was given to
// foldedCardMenu.
CardGroup button(std::string id, Recorder& recorder) {
    return {id, id + " label", std::nullopt,
            CardGroup::Button{"bell", true, [&recorder, id](CardAnchor anchor) {
                                  recorder.calls.push_back("button " + id +
                                                           (anchor ? " anchored" : " loose"));
                              }}};
}

CardGroup pullDown(std::string id, std::vector<WebMenuEntry> entries) {
    return {id, id + " label", std::nullopt, CardGroup::PullDown{"ellipsis", [entries] { return entries; }}};
}

TEST(CardItemsTest, FoldedButtonsComeFirstThenSeparator999) {
    Recorder recorder;
    const std::vector<WebMenuEntry> menu =
        foldedCardMenu({button("a", recorder), button("b", recorder)}, ui::Rect{{1, 2}, {36, 36}});
    // Buttons share the one closing separator and get no numbered ones of their own.
    EXPECT_EQ(ids(menu), (std::vector<std::string>{"action.a", "action.b", "sep:999"}));
    EXPECT_EQ(menu[0].item.title, "a label");
    EXPECT_FALSE(menu[0].disabled);
    EXPECT_FALSE(menu[0].item.checkable);
    // Running the second row shows that each action is bound to its own group.
    menu[1].action();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"button b anchored"}));
}

TEST(CardItemsTest, FoldedWithoutButtonsBeginsWithTheFirstGroupsSeparator) {
    Recorder recorder;
    // The groups stand at 0, 1 and 2 and so get sep:0, sep:1 and sep:2. With no button among them
    // there is no sep:999 and no row before the first separator.
    const std::vector<CardGroup> groups{
        {"view", "View", std::nullopt,
         CardGroup::Segmented{
             {{"month", "Month", std::nullopt, std::nullopt}, {"week", "Week", "calendar", 3}},
             "week",
             recorder.pick("pick ")}},
        {"more", "More", std::nullopt, CardGroup::More{[] { return std::vector<WebMenuEntry>{row("x")}; }}},
        {"nav", "Go", std::nullopt,
         CardGroup::Actions{
             {{"prev", "Previous", "chevron.left", std::nullopt}, {"next", "Next", std::nullopt, 0}},
             recorder.pick("run ")}},
    };
    const std::vector<WebMenuEntry> menu = foldedCardMenu(groups, std::nullopt);
    EXPECT_EQ(ids(menu), (std::vector<std::string>{"sep:0", "h:View", "choice.month", "choice.week", "sep:1",
                                                   "x", "sep:2", "action.nav.prev", "action.nav.next"}));
    // Row 3 is "week", the selected option, and row 2 is "month".
    EXPECT_TRUE(menu[3].item.checked);
    EXPECT_FALSE(menu[2].item.checked);
    // Rows a group supplies pass unchanged, disabled flag included.
    EXPECT_TRUE(menu[5].disabled);
    // A count of 0 adds nothing to the title.
    EXPECT_EQ(menu[8].item.title, "Next");
    // The row id is "action.nav.next", but the callback gets the plain option id "next", and
    // likewise "week" for "choice.week".
    menu[8].action();
    menu[3].action();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"run next", "pick week"}));
}

TEST(CardItemsTest, APullDownGetsAHeadingUnlessItsEntriesBeginWithOne) {
    struct Case {
        std::vector<WebMenuEntry> entries;
        std::vector<std::string> expected;
    };
    // The group's label becomes the heading unless the first entry is already one. An empty menu
    // still gets it, and an entry list that begins with a separator gets it ahead of that
    // separator.
    const std::vector<Case> cases{
        {{row("h:Sort", WebMenuItem::Kind::heading), row("a")}, {"sep:0", "h:Sort", "a"}},
        {{}, {"sep:0", "h:p label"}},
        {{row("a")}, {"sep:0", "h:p label", "a"}},
        {{row("sep:7", WebMenuItem::Kind::separator), row("a")}, {"sep:0", "h:p label", "sep:7", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(foldedCardMenu({pullDown("p", c.entries)}, std::nullopt)), c.expected);
}

TEST(CardItemsTest, MixedGroupsNumberSeparatorsByPosition) {
    Recorder recorder;
    // The pull-down is at 0 and keeps sep:0 although the button's row and sep:999 now come before
    // it. The missing anchor reaches the button's callback as an empty one.
    const std::vector<WebMenuEntry> menu =
        foldedCardMenu({pullDown("p", {row("a")}), button("b", recorder)}, std::nullopt);
    EXPECT_EQ(ids(menu), (std::vector<std::string>{"action.b", "sep:999", "sep:0", "h:p label", "a"}));
    menu[0].action();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"button b loose"}));
    // No groups give no rows at all, not a lone separator.
    EXPECT_TRUE(foldedCardMenu({}, std::nullopt).empty());
}

TEST(CardItemsTest, OptionRowsCarryCountsFromOneAndCheckTheCurrentOption) {
    Recorder recorder;
    // A count from 1 up follows the title after two spaces, as in "Inbox  12"; 0, -3 and no count
    // leave the title bare. The first two options share a title, so the check mark has to go by
    // id.
    const std::vector<CardOption> options{{"inbox", "Inbox", std::nullopt, 12},
                                          {"zero", "Inbox", "tray", 0},
                                          {"minus", "Old", std::nullopt, -3},
                                          {"none", "Plain", std::nullopt, std::nullopt}};
    const std::vector<WebMenuEntry> entries = optionMenuEntries(options, "zero", recorder.pick(""));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].item.title, "Inbox  12");
    EXPECT_EQ(entries[0].item.id, "choice.inbox");
    EXPECT_EQ(entries[1].item.title, "Inbox");
    // The option has the symbol "tray", which its menu row does not carry over.
    EXPECT_EQ(entries[1].item.icon, std::nullopt);
    EXPECT_EQ(entries[2].item.title, "Old");
    EXPECT_EQ(entries[3].item.title, "Plain");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].item.checked, i == 1);
        EXPECT_TRUE(entries[i].item.checkable);
        EXPECT_FALSE(entries[i].disabled);
        EXPECT_EQ(entries[i].item.kind, WebMenuItem::Kind::item);
    }
    entries[0].action();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inbox"}));
    // A selected id that matches no option leaves all rows unchecked.
    for (const WebMenuEntry& entry : optionMenuEntries(options, "missing", recorder.pick("")))
        EXPECT_FALSE(entry.item.checked);
    EXPECT_TRUE(optionMenuEntries({}, "", recorder.pick("")).empty());
}

TEST(CardItemsTest, TheFirstFitWithinTheWidthWinsAndFoldedIsTheLastResort) {
    // Ideal widths of the full, compact and folded fits, in that order.
    const std::array<double, 3> ideal{620, 410, 180};
    struct Case {
        double available;
        CardFit fit;
    };
    // A width equal to the ideal still fits, so 620 is full while 619.5 falls to compact. 300 is
    // short of 410 and takes folded, and 100 is below even 180 and takes folded all the same.
    for (const Case c : {Case{900, CardFit::full}, Case{620, CardFit::full}, Case{619.5, CardFit::compact},
                         Case{410, CardFit::compact}, Case{300, CardFit::folded}, Case{100, CardFit::folded}})
        EXPECT_EQ(firstFittingCard(ideal, c.available), c.fit) << c.available;
}

} // namespace
} // namespace quorin
