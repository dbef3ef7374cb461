// Menu entries as owners build them: ids, kinds and which flags each constructor sets.
#include "design/WebMenuItem.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using Kind = WebMenuItem::Kind;

// An id is built from a prefix and the one value given: "h:" plus the title, or "sep:" plus the
// number. The number goes in as it stands, so -1 gives "sep:-1". Equal input gives equal entries.
TEST(WebMenuItemTest, HeadingsAndSeparatorsTakeTheirIdsFromTitleAndNumber) {
    const WebMenuItem recent = WebMenuItem::heading("Recent");
    EXPECT_EQ(recent.id, "h:Recent");
    EXPECT_EQ(recent.kind, Kind::heading);
    EXPECT_EQ(recent.title, "Recent");
    EXPECT_EQ(WebMenuItem::heading("Recent"), recent);

    const WebMenuItem second = WebMenuItem::separator(2);
    EXPECT_EQ(second.id, "sep:2");
    EXPECT_EQ(second.kind, Kind::separator);
    EXPECT_EQ(second.title, "");
    EXPECT_EQ(WebMenuItem::separator(-1).id, "sep:-1");

    // Optional parts are tested for presence here, not for their value, so one condition covers
    // them together. The second line does the same for the flags.
    for (const WebMenuItem& entry : {recent, second}) {
        EXPECT_FALSE(entry.icon || entry.shortcut || entry.description || entry.detail || entry.swatch);
        EXPECT_FALSE(entry.danger || entry.checked || entry.aiMark || entry.checkable || entry.disabled);
    }
}

TEST(WebMenuItemTest, ItemsAreCheckableExactlyWhenACheckedFlagIsGiven) {
    struct Case {
        std::optional<bool> given;
        bool checkable;
        bool checked;
    };
    // The flag has three states. Without one the entry is not checkable; an explicit false makes
    // it checkable but unchecked, which a plain bool could not tell from no flag at all.
    for (const Case& test :
         {Case{std::nullopt, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(test.given ? (*test.given ? "checked" : "unchecked") : "no flag");
        const WebMenuItem entry = WebMenuItem::item("Pin", {.checked = test.given});
        EXPECT_EQ(entry.checkable, test.checkable);
        EXPECT_EQ(entry.checked, test.checked);
        EXPECT_EQ(entry.kind, Kind::item);
        EXPECT_FALSE(entry.aiMark);
        EXPECT_FALSE(entry.disabled);
    }
}

TEST(WebMenuItemTest, ItemsKeepEveryPartAndTakeTheTitleAsIdWithoutOne) {
    const WebMenuItem plain = WebMenuItem::item("Duplicate");
    EXPECT_EQ(plain.id, "Duplicate");

    const ui::Color moss{90, 120, 80, 1};
    // Sets each option but `checked`, so the last expectation shows that no other part turns an
    // entry checkable. The given id replaces the title as id and leaves the title alone.
    const WebMenuItem full = WebMenuItem::item("Move to Trash", {.icon = WebIcon::trash,
                                                                 .shortcut = "Ctrl+Backspace",
                                                                 .danger = true,
                                                                 .description = "Kept for 30 days",
                                                                 .detail = "3 notes",
                                                                 .swatch = moss,
                                                                 .id = "trash"});
    EXPECT_EQ(full.id, "trash");
    EXPECT_EQ(full.title, "Move to Trash");
    EXPECT_EQ(full.icon, WebIcon::trash);
    EXPECT_EQ(full.shortcut, "Ctrl+Backspace");
    EXPECT_TRUE(full.danger);
    EXPECT_EQ(full.description, "Kept for 30 days");
    EXPECT_EQ(full.detail, "3 notes");
    EXPECT_EQ(full.swatch, moss);
    EXPECT_FALSE(full.checkable);
}

TEST(WebMenuItemTest, AssistantEntriesCarryTheMarkAndNothingElse) {
    const WebMenuItem ask = WebMenuItem::ai("Ask the assistant", "Ctrl+J");
    EXPECT_EQ(ask.id, "Ask the assistant");
    EXPECT_TRUE(ask.aiMark);
    EXPECT_EQ(ask.shortcut, "Ctrl+J");
    EXPECT_FALSE(ask.icon || ask.swatch || ask.description || ask.detail);
    EXPECT_FALSE(ask.danger || ask.checked || ask.checkable || ask.disabled);
    // The third argument is the id. Left out, as above, the title serves as id; the shortcut may
    // be absent as well.
    EXPECT_EQ(WebMenuItem::ai("Summarise", std::nullopt, "ai.summary").id, "ai.summary");
}

TEST(WebMenuItemTest, DisabledCopiesTheEntryWithTheFlag) {
    const WebMenuItem entry = WebMenuItem::item("Paste", {.shortcut = "Ctrl+V"});
    const WebMenuItem off = disabled(entry, true);
    EXPECT_TRUE(off.disabled);
    EXPECT_FALSE(entry.disabled);
    // Clearing the flag gives back an entry equal to the first one, so nothing else was lost on
    // the way.
    EXPECT_EQ(disabled(off, false), entry);
    // Comparing with a copy changed by hand proves that the flag is the single difference between
    // the two.
    WebMenuItem expected = entry;
    expected.disabled = true;
    EXPECT_EQ(off, expected);
}

} // namespace
} // namespace quorin
