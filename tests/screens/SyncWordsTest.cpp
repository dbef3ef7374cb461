/*
 * Checks how a sync status becomes an indicator, a headline, a sentence of detail and the choice
 * to offer a retry. A builder fills in a status, and the tests pass that same value to separate
 * SyncWords functions, so the wordings for one state are checked side by side. Progress text has
 * its own test, because it comes from the list of spaces and not from the pending count. The
 * fixture fixes the locale first, since grouped numbers depend on it.
 */
#include "screens/SyncWords.hpp"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using State = contract::SyncState;
using Space = contract::SpaceSyncInfo;

// The label is "Disk full" whatever the state, so the cases also show that the error indicator
// carries it while the others don't.
contract::SyncStatusValue status(State state, std::int64_t pending = 0, std::int64_t conflicts = 0,
                                 std::vector<Space> spaces = {}) {
    contract::SyncStatusValue value{};
    value.state = state;
    value.label = "Disk full";
    value.pending = pending;
    value.conflicts = conflicts;
    value.spaces = std::move(spaces);
    return value;
}

Space space(Space::State state, std::int64_t have, std::optional<std::int64_t> total) {
    return Space{"s", state, have, total};
}

struct WordsCase {
    const char* name;
    contract::SyncStatusValue value;
    SyncIndicator indicator;
    const char* headline;
    const char* detail;
};

class SyncWordsTest : public ::testing::Test {
  protected:
    // ICU's default locale belongs to the whole process. Setting it before each test keeps
    // expected texts such as "1,204" the same on machines that group digits differently.
    SyncWordsTest() {
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("en_US", &error);
    }
};

TEST_F(SyncWordsTest, WordEachStateOneWay) {
    // Needing to sign in changes the detail sentence alone; the indicator and headline stay those
    // of a plain error.
    auto signIn = status(State::error);
    signIn.authRequired = true;
    // Counts in the detail sentences are plain digits, 1200 and 2500, unlike the grouped digits of
    // the progress text. The singular is for exactly 1, so 0 conflicts use the plural sentence.
    // With 0 pending, saving and offline switch to sentences without a number, and offline also
    // changes its headline.
    const std::vector<WordsCase> cases = {
        {"saved", status(State::saved), SyncIndicator::saved(), "Synced",
         "Everything on this Mac is saved to Quorin."},
        {"saving one", status(State::saving, 1), SyncIndicator::saving(), "Saving\u2026",
         "1 change on the way to Quorin."},
        {"saving none", status(State::saving, 0), SyncIndicator::saving(), "Saving\u2026",
         "Bringing your notes up to date."},
        {"syncing many, plain digits", status(State::syncing, 1200), SyncIndicator::syncing(std::nullopt),
         "Syncing\u2026", "1200 changes on the way to Quorin."},
        {"offline none", status(State::offline, 0), SyncIndicator::offline(0), "Offline",
         "You're offline. Changes are saved on this Mac and sync when you're back online."},
        {"offline one", status(State::offline, 1), SyncIndicator::offline(1), "Waiting to sync",
         "1 change is saved on this Mac and will sync when you're back online."},
        {"offline three", status(State::offline, 3), SyncIndicator::offline(3), "Waiting to sync",
         "3 changes are saved on this Mac and will sync when you're back online."},
        {"conflict none", status(State::conflict, 0, 0), SyncIndicator::conflict(), "Conflict",
         "0 notes were changed in two places. Open them to choose what to keep."},
        {"conflict one", status(State::conflict, 0, 1), SyncIndicator::conflict(), "Conflict",
         "A note was changed in two places. Open it to choose what to keep."},
        {"conflict many", status(State::conflict, 0, 2500), SyncIndicator::conflict(), "Conflict",
         "2500 notes were changed in two places. Open them to choose what to keep."},
        {"error", status(State::error), SyncIndicator::error("Disk full"), "Not saved",
         "Some changes couldn't be saved to Quorin. They're kept on this Mac."},
        {"error signing in", signIn, SyncIndicator::error("Disk full"), "Not saved",
         "Sign in again to keep syncing. Your changes are kept on this Mac."},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(SyncWords::indicator(each.value), each.indicator) << each.name;
        EXPECT_EQ(SyncWords::headline(each.value), each.headline) << each.name;
        EXPECT_EQ(SyncWords::detail(each.value), each.detail) << each.name;
    }
}

TEST_F(SyncWordsTest, ProgressComesFromTheFirstDownloadingSpaceWithATotal) {
    // The first space in the downloading state decides: opening is passed over, so 3 of 4 wins
    // over 7 of 9. If that space has no total, or a total of 0 or -2, there is no progress text,
    // and the later 7 of 9 isn't used as a substitute.
    const std::vector<std::pair<std::vector<Space>, std::optional<std::string>>> cases = {
        {{}, std::nullopt},
        {{space(Space::State::ready, 5, 5)}, std::nullopt},
        {{space(Space::State::downloading, 1204, 5000)}, "Syncing 1,204 of 5,000"},
        {{space(Space::State::opening, 1, 2), space(Space::State::downloading, 3, 4),
          space(Space::State::downloading, 7, 9)},
         "Syncing 3 of 4"},
        {{space(Space::State::downloading, 3, std::nullopt), space(Space::State::downloading, 7, 9)},
         std::nullopt},
        {{space(Space::State::downloading, 3, 0)}, std::nullopt},
        {{space(Space::State::downloading, 3, -2)}, std::nullopt},
    };
    // Pending stays 0 and the state stays syncing, so a difference in the indicator can come from
    // the spaces alone.
    for (const auto& [spaces, progress] : cases)
        EXPECT_EQ(SyncWords::indicator(status(State::syncing, 0, 0, spaces)),
                  SyncIndicator::syncing(progress))
            << progress.value_or("none");
}

TEST_F(SyncWordsTest, RetryMakesSenseForFailuresAndOnceBackOnline) {
    for (const auto state : {State::saved, State::saving, State::syncing})
        EXPECT_FALSE(SyncWords::canRetry(status(state)));
    for (const auto state : {State::conflict, State::error})
        EXPECT_TRUE(SyncWords::canRetry(status(state)));
    // The state remains offline throughout. Turning on the online flag is what allows a retry,
    // while the two pending changes aren't enough by themselves.
    auto offline = status(State::offline, 2);
    EXPECT_FALSE(SyncWords::canRetry(offline));
    offline.online = true;
    EXPECT_TRUE(SyncWords::canRetry(offline));
}

} // namespace
} // namespace quorin
