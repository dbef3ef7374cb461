/*
 * Drives a LibraryWatcher with a hand-moved clock, scripted folder events and a listing the tests
 * replace at will, and checks when it lists and what it reports. The first listing after creation
 * seeds the state, and later ones are compared with it. A listing comes from a poll tick, from a
 * folder event or scheduleScan after a 300 ms delay, or from scan() at once. Tests call start()
 * first, then change the listing and move the clock forward. The last test runs the watcher on a
 * real queue with inotify and a real folder.
 */
#include "shell/library/LibraryWatcher.hpp"

#include "platform/AppActivityState.hpp"
#include "platform/GLibRunLoop.hpp"
#include "platform/InotifyDirWatch.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedDirWatch.hpp"
#include "shell/library/FolderFS.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

using namespace quorin;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Report = std::vector<LibraryWatcher::Change>;
using Kind = LibraryWatcher::Change::Kind;

// Naming the type here lets the tests write changes as nested braces without the compiler having
// to choose between vector constructors.
Report report(std::initializer_list<LibraryWatcher::Change> records) {
    return Report(records);
}

LibraryEntry entry(std::string path, std::string etag, bool downloaded = true) {
    LibraryEntry out;
    out.path = std::move(path);
    out.etag = std::move(etag);
    out.downloaded = downloaded;
    return out;
}

class LibraryWatcherTest : public ::testing::Test {
  protected:
    LibraryWatcherTest() {
        // The library is a subfolder of the temporary folder, so a test can also create folders
        // beside it that do not belong to the library.
        root = temp / "library";
        fs::create_directories(root);
    }
    // The watcher goes while the loop, the folder watches and the activity state it was given
    // still exist, and with them the members its callbacks reach through this.
    ~LibraryWatcherTest() override { watcher.reset(); }

    // A watcher over the listing below, seeded; a device library's folders are watched.
    void start(bool device = true) {
        // Table tests call start once for each case. The previous watcher is stopped first, or its
        // timers and folder watches would add listings to the next case. The reports are cleared
        // but the listings count runs on, which is why tests compare it with an earlier value.
        if (watcher) watcher->stop();
        reports.clear();
        watcher = LibraryWatcher::create(
            {loop, dirs, activity}, device ? std::optional(root) : std::nullopt,
            [this] {
                // Counted before the throw, so expectListingAt sees failed attempts as well.
                ++listings;
                if (failing) throw LibraryError(LibraryError::Code::io, "unreachable");
                return listing;
            },
            [this](const Report& changes) {
                // The report is stored before the hook runs, because the hook may drop the watcher
                // that is making this call. Nothing may be added after the hook.
                reports.push_back(changes);
                if (onReport) onReport();
            });
        // Time zero is taken at creation, before the loop runs the seed listing that creation
        // posted.
        started = loop.now();
        loop.runUntilIdle();
    }
    // Moves the manual clock to this long after the watcher started.
    void advanceTo(std::chrono::milliseconds sinceStart) { loop.advance(started + sinceStart - loop.now()); }
    // The watcher lists exactly at the given time after its start, not a millisecond earlier.
    void expectListingAt(std::chrono::milliseconds sinceStart) {
        // For 30 s the clock first stops at 29.999 s, where the count must not have moved, and
        // then at 30 s, where it must be exactly one higher. A listing at some earlier moment
        // since the previous step fails the first check, so a row of these calls also proves that
        // nothing happens in between.
        int before = listings;
        advanceTo(sinceStart - 1ms);
        EXPECT_EQ(listings, before) << "listed before " << sinceStart.count() << " ms";
        advanceTo(sinceStart);
        EXPECT_EQ(listings, before + 1) << "not listed at " << sinceStart.count() << " ms";
    }
    std::string rootPath() const { return root.string(); }
    std::vector<std::string> watched() const { return dirs.watchedFolders(); }
    // Counts the watches made on a folder since the test began, including those that have ended,
    // so 2 means the watch was made a second time. watched() shows only those in force.
    std::size_t timesWatched(const fs::path& folder) const {
        return std::ranges::count(dirs.history(), folder.string());
    }

    // Members are initialised in the order they are declared, so tempFolder has to stand before
    // temp, which copies its path.
    quorin::testing::TempFolder tempFolder;
    fs::path temp = tempFolder.path;
    fs::path root;
    ManualRunLoop loop;
    ScriptedDirWatch dirs;
    AppActivityState activity{true};
    std::vector<LibraryEntry> listing;
    bool failing = false;
    int listings = 0;
    std::vector<Report> reports;
    std::function<void()> onReport;
    std::chrono::steady_clock::time_point started;
    std::shared_ptr<LibraryWatcher> watcher;
};

} // namespace

TEST_F(LibraryWatcherTest, ABurstOfFolderEventsGivesOneReportADebounceAfterTheLast) {
    struct Case {
        const char* name;
        std::vector<LibraryEntry> after;
        Report expected;
    };
    const Case cases[] = {
        {"created", {entry("a.qnote", "1"), entry("b.qnote", "1")}, report({{"b.qnote", Kind::changed}})},
        {"replaced by renaming", {entry("a.qnote", "2")}, report({{"a.qnote", Kind::changed}})},
        {"removed", {}, report({{"a.qnote", Kind::removed}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listing = {entry("a.qnote", "1")};
        start();
        listing = c.after;
        int before = listings;
        // Each event moves the scan to 300 ms after itself. The last one comes at 200 ms, so the
        // scan is due at 500 ms and nothing may be reported at 499 ms.
        for (auto at : {0ms, 100ms, 200ms}) {
            advanceTo(at);
            EXPECT_EQ(dirs.trigger(rootPath()), 1u);
        }
        advanceTo(499ms);
        EXPECT_TRUE(reports.empty());
        advanceTo(500ms);
        EXPECT_EQ(reports, std::vector<Report>{c.expected});
        // Stops short of the 30 s poll, so the one listing counted is the one the events caused.
        advanceTo(29s);
        EXPECT_EQ(listings, before + 1);
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(LibraryWatcherTest, AChangeThatRaisesNoFolderEventIsFoundByThePoll) {
    listing = {entry("a.qnote", "1")};
    start();
    listing = {entry("a.qnote", "2")};
    // No folder event is triggered here, so only the first poll tick can find the new etag.
    expectListingAt(30s);
    EXPECT_EQ(reports, std::vector<Report>{report({{"a.qnote", Kind::changed}})});
}

TEST_F(LibraryWatcherTest, EachPathIsClassifiedAgainstWhatTheLastListingShowed) {
    struct Case {
        const char* name;
        std::vector<LibraryEntry> before;
        std::vector<LibraryEntry> after;
        Report expected;
    };
    // The cases fix the order of the rules. An unknown path is changed, and a path no longer
    // listed is removed. Going from not downloaded to downloaded counts as downloaded even when
    // the etag differs, as from p1 to 2. Otherwise a new etag means changed, and an equal one
    // means nothing, even if the file is no longer downloaded. A path listed twice still gives one
    // record.
    const Case cases[] = {
        {"new path", {}, {entry("n", "1")}, report({{"n", Kind::changed}})},
        {"new etag", {entry("n", "1")}, {entry("n", "2")}, report({{"n", Kind::changed}})},
        {"unchanged", {entry("n", "1")}, {entry("n", "1")}, {}},
        {"removed", {entry("n", "1"), entry("m", "1")}, {entry("m", "1")}, report({{"n", Kind::removed}})},
        {"placeholder downloaded with a new etag",
         {entry("n", "p1", false)},
         {entry("n", "2", true)},
         report({{"n", Kind::downloaded}})},
        {"downloaded, same etag",
         {entry("n", "1", false)},
         {entry("n", "1", true)},
         report({{"n", Kind::downloaded}})},
        {"evicted to a placeholder",
         {entry("n", "1", true)},
         {entry("n", "p1", false)},
         report({{"n", Kind::changed}})},
        {"still not downloaded, new etag",
         {entry("n", "p1", false)},
         {entry("n", "p2", false)},
         report({{"n", Kind::changed}})},
        {"no longer downloaded, same etag", {entry("n", "1", true)}, {entry("n", "1", false)}, {}},
        {"new path listed twice", {}, {entry("n", "1"), entry("n", "1")}, report({{"n", Kind::changed}})},
        {"known path listed twice, second changed",
         {entry("n", "1")},
         {entry("n", "1"), entry("n", "2")},
         report({{"n", Kind::changed}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listing = c.before;
        start();
        listing = c.after;
        watcher->scan();
        // Where nothing changed, the report callback must not run at all; a report with no changes
        // in it would fail here.
        EXPECT_EQ(reports, c.expected.empty() ? std::vector<Report>{} : std::vector<Report>{c.expected});
        // The state now holds the last values listed for each path.
        std::map<std::string, LibraryWatcher::Known> expectedState;
        // Built from the new listing alone, so removed paths must have left the state too. The
        // downloaded flag must also be updated when nothing was reported, as for a file that is no
        // longer downloaded but keeps its etag.
        for (const auto& e : c.after)
            expectedState[e.path] = {e.etag, e.downloaded};
        EXPECT_EQ(watcher->state(), expectedState);
    }
}

TEST_F(LibraryWatcherTest, ARescanReportsAtOnceAndEachChangeOnlyOnce) {
    listing = {entry("a", "1")};
    start();
    listing = {entry("a", "2"), entry("b", "1")};
    watcher->scan();
    EXPECT_EQ(reports, std::vector<Report>{report({{"a", Kind::changed}, {"b", Kind::changed}})});
    // The first scan has already stored the new etags, so neither this scan nor the polls of the
    // next ten minutes find a difference.
    watcher->scan();
    advanceTo(10min);
    EXPECT_EQ(reports.size(), 1u);
    // Not downloaded, then downloaded: each step once.
    listing = {entry("a", "2"), entry("b", "p1", false)};
    watcher->scan();
    listing = {entry("a", "2"), entry("b", "3", true)};
    watcher->scan();
    watcher->scan();
    EXPECT_EQ(reports,
              (std::vector<Report>{report({{"a", Kind::changed}, {"b", Kind::changed}}),
                                   report({{"b", Kind::changed}}), report({{"b", Kind::downloaded}})}));
}

TEST_F(LibraryWatcherTest, TheServicesOwnWritesAndRemovalsAreNotReported) {
    listing = {entry("a.qnote", "1"), entry("b.qnote", "1"), entry("quorin-library.json", "1")};
    start();
    // The service writes a and the manifest, removes b, and records each; c comes from outside.
    listing = {entry("a.qnote", "2"), entry("c.qnote", "1"), entry("quorin-library.json", "2")};
    // The service enters its own result into the state before the next scan, so listing and state
    // agree and there is nothing to report. An erased entry likewise keeps its own removal from
    // showing up as removed.
    watcher->state()["a.qnote"] = {"2", true};
    watcher->state()["quorin-library.json"] = {"2", true};
    watcher->state().erase("b.qnote");
    dirs.trigger(rootPath());
    advanceTo(300ms);
    EXPECT_EQ(reports, std::vector<Report>{report({{"c.qnote", Kind::changed}})});
    // A write that was not recorded (its precondition failed) is still reported.
    listing[0] = entry("a.qnote", "3");
    // The state still holds etag 2 from the recorded write, and the listing now says 3.
    watcher->scan();
    EXPECT_EQ(reports.back(), report({{"a.qnote", Kind::changed}}));
}

TEST_F(LibraryWatcherTest, ReportsAreSortedByUnicodeScalarValues) {
    start();
    // "\uFF5E" sorts before "\U0001F600" by scalar value, though not by UTF-16 code units.
    listing = {entry("b/2", "1"),    entry("\U0001F600", "1"), entry("a/1", "1"), entry("\uFF5E", "1"),
               entry("\u00E9", "1"), entry("z", "1"),          entry("B/0", "1")};
    watcher->scan();
    // Comparing UTF-8 bytes gives this order: U+FF5E starts with EF and U+1F600 with F0. In UTF-16
    // the second would start with the surrogate D83D, which is below FF5E, and come first. Capital
    // B stands before a because case is not folded.
    EXPECT_EQ(reports, std::vector<Report>{report({{"B/0", Kind::changed},
                                                   {"a/1", Kind::changed},
                                                   {"b/2", Kind::changed},
                                                   {"z", Kind::changed},
                                                   {"\u00E9", Kind::changed},
                                                   {"\uFF5E", Kind::changed},
                                                   {"\U0001F600", Kind::changed}})});
}

// Each quiet tick lengthens the wait for the next one: 30 s, then 120 s more makes 150 s, 240 s
// more makes 390 s, and 300 s more makes 690 s, where the growth ends.
TEST_F(LibraryWatcherTest, ALocalLibrarysPollBacksOffWhileNothingChanges) {
    listing = {entry("a", "1")};
    start();
    expectListingAt(30s);
    expectListingAt(150s); // then every 120 s
    expectListingAt(390s); // 240 s
    expectListingAt(690s); // 300 s
    expectListingAt(990s); // and 300 s from then on
    listing = {entry("a", "2")};
    expectListingAt(1290s);
    EXPECT_EQ(reports.size(), 1u);
    expectListingAt(1320s); // one change brings it back to 30 s
    // The tick at 1320 s was quiet, so the wait grows to 120 s again: the back-off starts over
    // instead of returning to 300 s.
    expectListingAt(1440s);
}

TEST_F(LibraryWatcherTest, AChangeFoundBetweenTicksRestartsThePeriodFromThatScan) {
    listing = {entry("a", "1")};
    start();
    expectListingAt(30s);
    expectListingAt(150s);
    // Period 240 s now; a folder event at 200 s finds a change at 200.3 s.
    advanceTo(200s);
    listing = {entry("a", "2")};
    dirs.trigger(rootPath());
    expectListingAt(200300ms);
    EXPECT_EQ(reports.size(), 1u);
    // 200.3 s plus the short period of 30 s. Had the scan left the timer alone, the next tick
    // would have come at 390 s, 240 s after the one at 150 s.
    expectListingAt(230300ms);
}

// Without a root there are no folder watches to rely on, so quiet ticks do not lengthen the
// period.
TEST_F(LibraryWatcherTest, OtherLibrariesPollEvery30Seconds) {
    listing = {entry("a", "1")};
    start(false);
    for (auto at : {30s, 60s, 90s, 120s, 150s})
        expectListingAt(at);
    EXPECT_TRUE(watched().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(LibraryWatcherTest, OnlyTheLibrarysOwnVisibleFoldersAreWatchedRootFirst) {
    for (const char* folder : {"notes", "notes/2024", "attachments", ".hidden", ".quorin-tmp", ".Trash",
                               "Icon\r", ".dropbox.cache", "notes/.git"})
        fs::create_directories(root / folder);
    // This link leads back into the library. Following it would watch notes a second time under
    // another path; the link made below would lead out of the library.
    fs::create_directory_symlink(root / "notes", root / "linked");
    fs::create_directories(temp / "outside");
    fs::create_directory_symlink(temp / "outside", root / "outside");
    std::ofstream(root / "file.qnote") << "x";
    start();
    auto folders = watched();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), rootPath());
    // Sorted because a folder's entries come in no fixed order; only the root's place at the front
    // is promised.
    std::ranges::sort(folders);
    EXPECT_EQ(folders, (std::vector<std::string>{rootPath(), (root / "attachments").string(),
                                                 (root / "notes").string(), (root / "notes/2024").string()}));
}

TEST_F(LibraryWatcherTest, ALibraryOf300FoldersGetsWatchesFor256) {
    // 150 folders with one inner folder each make 300, and the root makes 301, so 45 must go
    // without a watch when 256 is the limit.
    for (int i = 0; i < 150; ++i)
        fs::create_directories(root / ("d" + std::to_string(i)) / "inner");
    start();
    auto folders = watched();
    EXPECT_EQ(folders.size(), LibraryWatcher::maxWatchedFolders);
    EXPECT_EQ(folders.front(), rootPath());
    // Depth first: every inner folder watched has its parent watched.
    for (const auto& folder : folders)
        if (fs::path(folder).filename() == "inner") {
            EXPECT_NE(std::ranges::find(folders, fs::path(folder).parent_path().string()), folders.end())
                << folder;
        }
}

TEST_F(LibraryWatcherTest, FolderWatchesFollowTheTreeWithoutBeingRebuilt) {
    for (const char* folder : {"kept", "removed", "replaced", "ended"})
        fs::create_directories(root / folder);
    // Set before start, so the very first attempt to watch this folder fails. That must not keep
    // the others from being watched: the root and the four folders above make the 5 expected
    // below.
    dirs.refuse((root / "refused").string());
    fs::create_directories(root / "refused");
    start();
    EXPECT_EQ(watched().size(), 5u);
    auto madeBefore = dirs.history().size();
    // An unchanged tree keeps every watch as it is.
    watcher->scan();
    EXPECT_EQ(dirs.history().size(), madeBefore);

    fs::remove(root / "removed");
    fs::create_directories(root / "added");
    // The path replaced now names a different folder, while the old one lives on as moved-away.
    // Comparing paths alone would miss this and leave the new folder without a watch.
    fs::rename(root / "replaced", root / "moved-away");
    fs::create_directories(root / "replaced");
    // Ends the watch while the folder itself stays, so the next scan has to notice the loss and
    // make a new one.
    dirs.end((root / "ended").string());
    dirs.trigger(rootPath());
    advanceTo(300ms);

    auto folders = watched();
    std::ranges::sort(folders);
    EXPECT_EQ(folders,
              (std::vector<std::string>{rootPath(), (root / "added").string(), (root / "ended").string(),
                                        (root / "kept").string(), (root / "moved-away").string(),
                                        (root / "replaced").string()}));
    // A count of 1 shows that the scan left the intact watches alone instead of dropping them all
    // and starting again.
    EXPECT_EQ(timesWatched(root), 1u);
    EXPECT_EQ(timesWatched(root / "kept"), 1u);
    EXPECT_EQ(timesWatched(root / "replaced"), 2u);
    EXPECT_EQ(timesWatched(root / "ended"), 2u);
}

TEST_F(LibraryWatcherTest, EventsInASubfolderScheduleAScanToo) {
    fs::create_directories(root / "notes");
    listing = {};
    start();
    listing = {entry("notes/a.qnote", "1")};
    // The event comes from the subfolder's own watch, not the root's. The return value is the
    // number of watches it reached.
    EXPECT_EQ(dirs.trigger((root / "notes").string()), 1u);
    advanceTo(300ms);
    EXPECT_EQ(reports, std::vector<Report>{report({{"notes/a.qnote", Kind::changed}})});
}

TEST_F(LibraryWatcherTest, InTheBackgroundTheNextTickPausesPolling) {
    listing = {entry("a", "1")};
    start(false);
    activity.setActive(false);
    // Not paused until the tick: a folder event still gets its scan.
    watcher->scheduleScan();
    expectListingAt(300ms);
    advanceTo(30s);
    // Taken after the 30 s tick, since that tick is where the pause begins. From here to the tenth
    // minute nothing may list.
    int atPause = listings;
    listing = {entry("a", "2")};
    advanceTo(10min);
    EXPECT_EQ(listings, atPause);
    EXPECT_TRUE(reports.empty());

    // Becoming active resumes the timer: the tick it missed comes at once, then the rescan.
    activity.setActive(true);
    loop.runUntilIdle();
    EXPECT_EQ(listings, atPause + 1);
    EXPECT_EQ(reports, std::vector<Report>{report({{"a", Kind::changed}})});
    // Activation also schedules a scan, due 300 ms after 600 s. The tick at 600 s has already
    // reported the change, so this scan adds no report.
    expectListingAt(600300ms);
    // The timer keeps its 30 s phase.
    expectListingAt(630s);
    expectListingAt(660s);
    EXPECT_EQ(reports.size(), 1u);
}

// The app is away only from 0 to 10 s and no tick falls in that time, so the timer was never
// paused. Ticks stay at 30 s and 60 s, and the one extra listing comes 300 ms after the return.
TEST_F(LibraryWatcherTest, BecomingActiveBeforeAnyPauseOnlyAddsAScan) {
    start(false);
    activity.setActive(false);
    advanceTo(10s);
    activity.setActive(true);
    loop.runUntilIdle();
    expectListingAt(10300ms);
    expectListingAt(30s);
    expectListingAt(60s);
}

TEST_F(LibraryWatcherTest, AfterStopNothingRuns) {
    fs::create_directories(root / "notes");
    listing = {entry("a", "1")};
    start();
    ASSERT_EQ(watched().size(), 2u);
    listing = {entry("a", "2")};
    dirs.trigger(rootPath());
    // The event's scan is due at 300 ms and still waiting when stop comes, so stop has to cancel
    // it as well as the poll timer.
    advanceTo(100ms);
    int before = listings;
    watcher->stop();

    EXPECT_TRUE(watched().empty());
    EXPECT_EQ(activity.subscriberCount(), 0u);
    EXPECT_EQ(loop.pendingTimers(), 0u);
    // A late folder event, activation, rescan or tick does nothing.
    EXPECT_EQ(dirs.trigger(rootPath()), 0u);
    activity.setActive(false);
    activity.setActive(true);
    watcher->scheduleScan();
    watcher->scan();
    advanceTo(1h);
    EXPECT_EQ(listings, before);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(loop.pendingTimers(), 0u);
    // Stopping twice is allowed.
    watcher->stop();
}

TEST_F(LibraryWatcherTest, AWatcherStoppedAndDroppedFromItsOwnReportLeavesNothingBehind) {
    fs::create_directories(root / "notes");
    listing = {};
    start();
    // The hook gives up the fixture's reference while the watcher's own scan is still running, so
    // the watcher has to stay alive until that call returns and must see that it was stopped.
    onReport = [this] {
        watcher->stop();
        watcher.reset();
    };
    listing = {entry("a", "1")};
    fs::create_directories(root / "new");
    dirs.trigger(rootPath());
    advanceTo(300ms);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(watcher, nullptr);
    EXPECT_TRUE(watched().empty());
    // The folder was there before the scan, yet no watch was ever made on it: the report goes out
    // before the folder watches are brought up to date, and that step is skipped once the watcher
    // is stopped.
    EXPECT_EQ(timesWatched(root / "new"), 0u);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(LibraryWatcherTest, ADroppedWatcherEndsItsWork) {
    start();
    // Expiry on reset proves that no timer, folder watch or activity subscription holds an owning
    // reference. Dropping the watcher without stop must still clean these up.
    std::weak_ptr<LibraryWatcher> weak = watcher;
    watcher.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(loop.pendingTimers(), 0u);
    EXPECT_TRUE(watched().empty());
    EXPECT_EQ(activity.subscriberCount(), 0u);
}

TEST_F(LibraryWatcherTest, SeedingReportsNothingAndAFailedSeedMakesEveryFileNew) {
    listing = {entry("a", "1"), entry("b", "1")};
    start();
    advanceTo(30s);
    EXPECT_TRUE(reports.empty());

    // With no seed the state stays empty, so the first listing that succeeds reports both files as
    // changed. The failure itself must not escape from start.
    failing = true;
    start();
    failing = false;
    expectListingAt(30s);
    EXPECT_EQ(reports, std::vector<Report>{report({{"a", Kind::changed}, {"b", Kind::changed}})});
}

TEST_F(LibraryWatcherTest, AFailedListingChangesNothing) {
    listing = {entry("a", "1"), entry("b", "1")};
    start();
    expectListingAt(30s); // quiet: the period becomes 120 s
    failing = true;
    listing = {entry("a", "2")};
    fs::create_directories(root / "new");
    // A failed listing must not be taken for an empty one, or every file would be reported as
    // removed. The state, the folder watches and the poll period stay as they were.
    expectListingAt(150s);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(timesWatched(root / "new"), 0u);
    // Still 120 s: neither backed off to 240 s nor reset to 30 s.
    expectListingAt(270s);
    failing = false;
    // 270 s plus the unchanged 120 s. The first listing that succeeds is compared with the state
    // from before the failures, and only now does the new folder get its watch.
    expectListingAt(390s);
    EXPECT_EQ(reports, std::vector<Report>{report({{"a", Kind::changed}, {"b", Kind::removed}})});
    EXPECT_EQ(timesWatched(root / "new"), 1u);
}

// The pieces the program uses: the library queue with a GLib run loop on its context, inotify,
// and a folder file system listing a real folder.
TEST(LibraryWatcherOnTheLibraryQueue, ReportsAFileAnotherProgramCreates) {
    quorin::testing::TempFolder tempFolder;
    const fs::path& root = tempFolder.path;
    FolderFS folder(root, std::make_shared<LocalCloudItems>());
    // In the background the poll pauses at its first tick without listing, so only the folder
    // event can bring the report.
    AppActivityState activity(false);
    std::promise<Report> reported;
    auto firstReport = reported.get_future();
    SerialQueue queue("com.quorin.library");
    // Everything tied to the queue's context sits together here, so that it can be both created
    // and destroyed inside queue.sync.
    struct OnQueue {
        std::unique_ptr<GLibRunLoop> loop;
        std::unique_ptr<InotifyDirWatch> dirs;
        std::shared_ptr<LibraryWatcher> watcher;
    } onQueue;
    queue.sync([&] {
        onQueue.loop = std::make_unique<GLibRunLoop>(queue.context());
        onQueue.dirs = std::make_unique<InotifyDirWatch>(queue.context());
        onQueue.watcher = LibraryWatcher::create(
            {*onQueue.loop, *onQueue.dirs, activity}, root, [&] { return folder.list(""); },
            [&, once = true](const Report& changes) mutable {
                // A promise takes one value and a second set_value would throw, so later reports
                // are ignored. The flag lives in the lambda, which is why it is mutable.
                if (std::exchange(once, false)) reported.set_value(changes);
            });
    });
    // Seeded and watching once the loop has run what creation posted to it.
    std::promise<void> seeded;
    // Posted after the watcher's own start-up work, so it runs once the seed listing is done. A
    // file written earlier could become part of the seed and never be reported.
    onQueue.loop->post([&] { seeded.set_value(); });
    seeded.get_future().wait();
    std::ofstream(root / "note.qnote") << "written elsewhere";
    // 60 s is only an upper bound. The assertion ends the test here, because get() would block for
    // good if no report came.
    ASSERT_EQ(firstReport.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(firstReport.get(), report({{"note.qnote", Kind::changed}}));
    // Torn down on the queue, the watcher before the folder watches and the loop it was given.
    queue.sync([&] {
        onQueue.watcher->stop();
        onQueue.watcher.reset();
        onQueue.dirs.reset();
        onQueue.loop.reset();
    });
    fs::remove_all(root);
}
