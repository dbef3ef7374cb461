/*
 * Checks how a window's tabs are written to a JSON file and read back from it. A store is told of
 * each change and writes after a delay, which the tests drive by hand through one clock and run
 * loop. What was written is judged by opening the file afresh, apart from the Defaults object the
 * store was given. The other cases cover saves made at once, a model or store that goes before its
 * write, and stored data that can't be used.
 */
#include "screens/DeskTabs.hpp"

#include "platform/Files.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/screens/TabsTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using testing::countingCodes;
using testing::ids;
using Opening = TabsModel::Opening;

class DeskTabsTest : public ::testing::Test {
  protected:
    DeskTabsTest() : loop(clock) {}

    // Opens a new Defaults on the file at each call, so the result doesn't depend on what the
    // shared `defaults` holds. An empty result means that nothing is stored under the key.
    std::optional<std::string> storedText() {
        Defaults reader(file);
        const auto value = reader.value(std::string(DeskTabs::defaultsKey));
        if (!value) return std::nullopt;
        return value->dump();
    }
    void show(const char* note) { tabs->show(FrameRoute::note(note), Opening::newTab, false); }

    testing::TempFolder folder;
    std::filesystem::path file = folder.path / "config" / "desk-tabs.json";
    // Stays ahead of `loop`, which is constructed from it: members are built in the order they are
    // declared. `folder` comes before `file` for the same reason.
    ManualClock clock;
    ManualRunLoop loop;
    std::shared_ptr<Defaults> defaults = std::make_shared<Defaults>(file);
    std::shared_ptr<TabsModel> tabs = std::make_shared<TabsModel>(countingCodes());
};

TEST_F(DeskTabsTest, ABurstOfChangesWritesOnceAfterTheLast) {
    DeskTabs desk(loop, clock, defaults);
    for (const char* note : {"a", "b", "c", "d", "e"}) {
        show(note);
        desk.changed(tabs);
        // The last change falls at 400ms and the burst ends at 500ms, so 100ms of the delay are
        // already gone. The 499ms below make 599 and the last 1ms makes 600, when the write
        // happens. A delay counted from the first change would have written earlier.
        loop.advance(100ms);
    }
    EXPECT_EQ(storedText(), std::nullopt);
    loop.advance(499ms);
    EXPECT_EQ(storedText(), std::nullopt);
    loop.advance(1ms);
    EXPECT_EQ(storedText(), encodeSaved(tabs->saved()));
    EXPECT_EQ(::access(file.c_str(), F_OK), 0);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask leaves just the permission bits: the owner may read and write, and nobody else has
    // access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DeskTabsTest, TimeAsleepCountsTowardsTheDelay) {
    DeskTabs desk(loop, clock, defaults);
    show("a");
    desk.changed(tabs);
    clock.sleep(10s);
    loop.advance(1s);
    EXPECT_EQ(storedText(), encodeSaved(tabs->saved()));
}

TEST_F(DeskTabsTest, SavingAtOnceDropsTheScheduledWrite) {
    DeskTabs desk(loop, clock, defaults);
    show("a");
    desk.changed(tabs);
    desk.save(*tabs);
    const auto written = storedText();
    EXPECT_EQ(written, encodeSaved(tabs->saved()));
    // The store isn't told of this second note, so only the write scheduled before the save could
    // pick it up. The text staying as it was after 2s shows that this write was dropped.
    show("b");
    loop.advance(2s);
    EXPECT_EQ(storedText(), written);
}

TEST_F(DeskTabsTest, AModelGoneBeforeTheWriteWritesNothing) {
    DeskTabs desk(loop, clock, defaults);
    show("a");
    desk.changed(tabs);
    // The write is still pending here. If the store kept the model alive for it, there would still
    // be tabs to write.
    tabs.reset();
    loop.advance(2s);
    EXPECT_EQ(storedText(), std::nullopt);
}

TEST_F(DeskTabsTest, AStoreGoneBeforeTheWriteWritesNothing) {
    show("a");
    {
        // The block ends the store's life before its delay is over, while the loop lives on and is
        // advanced past the moment of the write.
        DeskTabs desk(loop, clock, defaults);
        desk.changed(tabs);
    }
    loop.advance(2s);
    EXPECT_EQ(storedText(), std::nullopt);
}

TEST_F(DeskTabsTest, StoredTabsComeBackInANewWindow) {
    show("a");
    show("b");
    tabs->setPinned("b", true);
    DeskTabs(loop, clock, defaults).save(*tabs);
    auto again = std::make_shared<Defaults>(file);
    const auto saved = DeskTabs(loop, clock, again).saved();
    ASSERT_TRUE(saved);
    TabsModel window(countingCodes());
    window.restore(*saved);
    // Pinning puts "b" ahead of "a" although it was opened later, and the restored window keeps
    // both that order and the active tab.
    EXPECT_EQ(ids(window), (std::vector<std::string>{"home", "b", "a"}));
    EXPECT_EQ(window.activeID(), "b");
}

TEST_F(DeskTabsTest, AForeignValueStartsFromHomeAndIsKeptAside) {
    // Three values of the wrong shape: plain text, a tab list that is a number, and a tab with
    // nothing but an id.
    for (const auto& value : {json::Json("not a record"), json::Json{{"tabs", 3}, {"active", "home"}},
                              json::Json{{"tabs", json::Json::array({{{"id", "a"}}})}, {"active", "a"}}}) {
        defaults->set(std::string(DeskTabs::defaultsKey), value);
        DeskTabs desk(loop, clock, defaults);
        // Reading is what moves the value: afterwards the file has it under the damaged key and
        // nothing under the usual one.
        EXPECT_EQ(desk.saved(), std::nullopt) << value.dump();
        Defaults reader(file);
        EXPECT_EQ(reader.value(std::string(DeskTabs::damagedKey)), value);
        EXPECT_EQ(reader.value(std::string(DeskTabs::defaultsKey)), std::nullopt);
        // A later save must leave the copy that was put aside alone.
        desk.save(*tabs);
        EXPECT_EQ(Defaults(file).value(std::string(DeskTabs::damagedKey)), value);
    }
}

TEST_F(DeskTabsTest, ADamagedFileStartsFromHomeAndIsKeptAside) {
    files::createFolders(file.parent_path());
    // The text breaks off inside the array, so the whole file is unreadable and not just one
    // value. The fixture made its Defaults before this file existed, so the test counts on the
    // file being read after construction.
    files::writeAtomic(file, asBytes("{\"quorin.desk.tabs\": {\"tabs\": ["));
    DeskTabs desk(loop, clock, defaults);
    EXPECT_EQ(desk.saved(), std::nullopt);
    show("a");
    desk.save(*tabs);
    EXPECT_EQ(storedText(), encodeSaved(tabs->saved()));
    auto aside = file;
    // Appends to the full name, giving "desk-tabs.json.damaged"; replacing the extension would
    // lose the ".json".
    aside += ".damaged";
    const auto kept = files::readAll(aside);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "{\"quorin.desk.tabs\": {\"tabs\": [");
}

TEST_F(DeskTabsTest, TheFileLivesInTheUsersConfigurationFolder) {
    const auto path = DeskTabs::defaultFile();
    EXPECT_EQ(path.filename(), "desk-tabs.json");
    EXPECT_EQ(path.parent_path().filename(), "com.quorin.Quorin");
}

} // namespace
} // namespace quorin
