/*
 * Checks the words that CardMapping makes from note rows and sync states: the times on cards and
 * rows, the spoken description of a row, and the sync indicator. The wording depends on
 * process-wide settings, namely ICU's default locale and time zone and ScreenClock's fixed time,
 * which the fixture sets before each test. The expected texts can therefore be exact strings
 * worked out from nowMs.
 */
#include "screens/Mapping.hpp"

#include <gtest/gtest.h>

#include <unicode/ucal.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using Instant = CardMapping::Instant;

// 2025-03-09 12:00:00 UTC.
constexpr double nowMs = 1741521600000.0;
// Lengths in milliseconds, the unit of the row times, so cases can add them to nowMs or subtract
// them from it.
constexpr double minute = 60'000.0;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;

Instant at(double milliseconds) {
    return Instant(std::chrono::duration<double>(milliseconds / 1000));
}

// Returns void because ASSERT_TRUE may only be used in such a function. The copy takes no length,
// so the zone name and its terminator must fit in the 64 units of id.
void useTimeZone(const char* zone) {
    UChar id[64];
    u_uastrcpy(id, zone);
    UErrorCode error = U_ZERO_ERROR;
    ucal_setDefaultTimeZone(id, &error);
    ASSERT_TRUE(U_SUCCESS(error)) << zone;
}

// Without deletedAt the row has no deletion time, even if a test treats it as trashed. The saved
// mark keeps sync words out of the spoken text unless a test changes it.
contract::NoteRow row(std::string title, double createdAt, double updatedAt,
                      std::optional<double> deletedAt = {}) {
    contract::NoteRow value{};
    value.title = std::move(title);
    value.kind = "note";
    value.createdAt = createdAt;
    value.updatedAt = updatedAt;
    value.deletedAt = deletedAt;
    value.sync = contract::SyncMark::saved;
    return value;
}

class MappingTest : public ::testing::Test {
  protected:
    MappingTest() {
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("en_US", &error);
        useTimeZone("UTC");
        ScreenClock::fixed = at(nowMs);
    }
    // Undoes the fixed time and any zone a test chose, since both would otherwise carry over into
    // later tests.
    ~MappingTest() override {
        ScreenClock::fixed.reset();
        useTimeZone("UTC");
    }
};

struct TimeCase {
    const char* name;
    contract::NoteRow row;
    bool inTrash;
    const char* created;
    const char* card;
    const char* subtitle;
};

TEST_F(MappingTest, WordsTheTimesOfCardsAndRows) {
    const auto now = ScreenClock::now();
    // Counting back from March 9, 2025, 80 days gives December 19 of the year before, so the year
    // is written out, while 30 days gives a bare "Feb 7". A deleted row uses deletedAt, or
    // updatedAt when that is missing. A time just 1 ms ahead already reads "in 1 min".
    const std::vector<TimeCase> cases = {
        {"just edited", row("A", nowMs - 5 * minute, nowMs - 10'000), false, "Created 5 mins ago", "just now",
         "Just now"},
        {"hours and days", row("A", nowMs - 3 * day, nowMs - 2 * hour), false, "Created 3 days ago",
         "2 hours ago", "2 hours ago"},
        {"last year", row("A", nowMs - 80 * day, nowMs - 30 * day), false, "Created Dec 19, 2024", "Feb 7",
         "Feb 7"},
        {"deleted", row("A", nowMs - 9 * day, nowMs - 5 * day, nowMs - 1 * hour), true, "Created Feb 28",
         "Deleted 1 hour ago", "Deleted 1 hour ago"},
        {"deleted without a time", row("A", nowMs - 9 * day, nowMs - 4 * day), true, "Created Feb 28",
         "Deleted 4 days ago", "Deleted 4 days ago"},
        {"from the future", row("A", nowMs + 2 * hour, nowMs + 1), false, "Created in 2 hours", "in 1 min",
         "In 1 min"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(CardMapping::cardCreatedText(each.row, now), each.created) << each.name;
        EXPECT_EQ(CardMapping::cardTimeText(each.row, each.inTrash, now), each.card) << each.name;
        EXPECT_EQ(CardMapping::timeText(each.row, each.inTrash, now), each.subtitle) << each.name;
    }
}

TEST_F(MappingTest, DatesFollowTheTimeZone) {
    const auto edited = row("A", 0, 1735761600000.0); // 2025-01-01 20:00 UTC
    EXPECT_EQ(CardMapping::cardTimeText(edited, false, ScreenClock::now()), "Jan 1");
    // This zone is 14 hours ahead of UTC, so 20:00 on January 1 becomes 10:00 on January 2.
    useTimeZone("Pacific/Kiritimati");
    EXPECT_EQ(CardMapping::cardTimeText(edited, false, ScreenClock::now()), "Jan 2");
}

TEST_F(MappingTest, SpeaksARowsTitleFolderTimeAndMarks) {
    auto inFolder = row("Plan", 0, nowMs - 2 * hour);
    inFolder.folder = contract::FolderChip{"f1", "Work", std::nullopt};
    // An empty title is spoken as "Untitled" and a note without a folder as "Draft". The waiting
    // mark set next adds "not synced" at the end.
    auto untitled = row("", 0, nowMs - 30 * day);
    untitled.sync = contract::SyncMark::waiting;
    auto templateRow = row("Weekly", 0, nowMs - 10'000);
    // A template has no folder here either, but its description leaves out "Draft".
    templateRow.kind = "template";
    const auto trashed = row("Old", 0, nowMs - 60 * day);
    const std::vector<std::tuple<contract::NoteRow, bool, bool, const char*>> cases = {
        {inFolder, false, false, "Plan, in Work, edited 2 hours ago"},
        {inFolder, false, true, "Plan, in Work, edited 2 hours ago, bookmarked"},
        {untitled, false, false, "Untitled, Draft, edited Feb 7, not synced"},
        {templateRow, false, false, "Weekly, edited just now"},
        {trashed, true, false, "Old, Draft, deleted jan 8"},
    };
    for (const auto& [note, inTrash, starred, spoken] : cases)
        EXPECT_EQ(CardMapping::rowAccessibility(note, inTrash, starred), spoken);
}

TEST_F(MappingTest, TheClockStaysOnItsFixedTime) {
    const auto first = ScreenClock::now();
    EXPECT_EQ(first, at(nowMs));
    EXPECT_EQ(ScreenClock::now(), first);
    // With the fixed time removed, now follows the system clock, so this check relies on the
    // machine's date being later than nowMs.
    ScreenClock::fixed.reset();
    const auto system = ScreenClock::now();
    EXPECT_GT(system, at(nowMs));
}

TEST_F(MappingTest, TheSyncIndicatorIsTheSyncWords) {
    contract::SyncStatusValue status{};
    status.state = contract::SyncState::offline;
    // The count matters to the offline state only: the error below carries the label instead,
    // although pending is still 4.
    status.pending = 4;
    EXPECT_EQ(CardMapping::sync(status), SyncIndicator::offline(4));
    status.state = contract::SyncState::error;
    status.label = "Quota reached";
    EXPECT_EQ(CardMapping::sync(status), SyncIndicator::error("Quota reached"));
}

} // namespace
} // namespace quorin
