/*
 * Exercises InotifyDirWatch on real folders below a temporary directory, with a main context that
 * belongs to the fixture. A test registers a counting callback through watchCounting, changes
 * something on disk, then iterates the context until the count or the watch's state shows the
 * effect. Where silence is expected, it drains the context first and then compares the count.
 */
#include "platform/InotifyDirWatch.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace quorin;
namespace fs = std::filesystem;

namespace {

class InotifyDirWatchTest : public ::testing::Test {
  protected:
    InotifyDirWatchTest() {
        // mkdtemp writes the unique suffix into its argument, so the name has to be a writable
        // array. The canonical path holds no symbolic links.
        char name[] = "/tmp/quorin-dirwatch-XXXXXX";
        temp = fs::canonical(::mkdtemp(name));
    }
    ~InotifyDirWatchTest() override {
        // The watches go first, so that removing the tree is not reported to callbacks.
        watches.clear();
        fs::remove_all(temp);
    }

    // Iterates the context until the condition holds or a guard of ten seconds runs out, so a
    // lost event fails the test instead of hanging it.
    bool iterateUntil(const std::function<bool()>& done) {
        // The guard's callback writes to this local, so the guard must be destroyed before the
        // function returns.
        bool gaveUp = false;
        GSource* guard = g_timeout_source_new_seconds(10);
        g_source_set_callback(
            guard,
            [](gpointer flag) {
                *static_cast<bool*>(flag) = true;
                // This already destroys the source when it fires. Destroying it again below is
                // harmless, since the reference from its creation is held until the unref.
                return G_SOURCE_REMOVE;
            },
            &gaveUp, nullptr);
        // The iterations below block until something is ready; the guard makes sure that something
        // is, after ten seconds at the latest.
        g_source_attach(guard, context);
        while (!done() && !gaveUp)
            g_main_context_iteration(context, TRUE);
        g_source_destroy(guard);
        g_source_unref(guard);
        // Asked once more, so a condition that came true in the same iteration as the guard still
        // counts.
        return done();
    }
    // Runs whatever is ready now. Events are queued by the time the call that caused them returns.
    void drain() {
        // FALSE means do not wait: the loop ends at the first iteration that dispatches nothing.
        while (g_main_context_iteration(context, FALSE)) {
        }
    }
    fs::path folder(const std::string& name) {
        fs::create_directories(temp / name);
        return temp / name;
    }
    static void put(const fs::path& path, const std::string& content = "x") {
        // The stream is a temporary, so the file is written and closed when this statement ends.
        std::ofstream(path, std::ios::binary) << content;
    }
    // Watches the folder and counts its events.
    int& watchCounting(const fs::path& path) {
        // Each counter has its own allocation, because the callback's pointer and the returned
        // reference must survive the vector growing.
        counts.push_back(std::make_unique<int>(0));
        int* count = counts.back().get();
        auto watch = dirs.watch(path.string(), [count] { ++*count; });
        EXPECT_NE(watch, nullptr) << path;
        watches.push_back(std::move(watch));
        return *count;
    }

    fs::path temp;
    // Members are destroyed in reverse order: watches, then the counters they write to, then dirs,
    // and the context last. Keep this order when adding members.
    GMainContext* context = g_main_context_new();
    std::unique_ptr<GMainContext, void (*)(GMainContext*)> contextOwner{context, &g_main_context_unref};
    InotifyDirWatch dirs{context};
    std::vector<std::unique_ptr<int>> counts;
    std::vector<std::unique_ptr<DirWatch::Watch>> watches;
};

} // namespace

TEST_F(InotifyDirWatchTest, CreatingAFileInAWatchedFolderFiresItsWatch) {
    auto library = folder("library");
    int& events = watchCounting(library);
    // Shows that starting a watch does not by itself count as an event.
    drain();
    EXPECT_EQ(events, 0);
    put(library / "note.qnote");
    EXPECT_TRUE(iterateUntil([&] { return events > 0; }));
    EXPECT_TRUE(watches.back()->isActive());
}

TEST_F(InotifyDirWatchTest, EveryKindOfEntryChangeFiresTheWatch) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& watched)> change;
    };
    // Not watched itself, so a move to or from here shows the watched folder only one end of the
    // rename.
    const fs::path elsewhere = folder("elsewhere");
    const Case cases[] = {
        {"created", [](const fs::path& f) { put(f / "new"); }},
        {"written in place", [](const fs::path& f) { put(f / "old", "rewritten"); }},
        {"removed", [](const fs::path& f) { fs::remove(f / "old"); }},
        {"renamed within", [](const fs::path& f) { fs::rename(f / "old", f / "renamed"); }},
        {"moved in",
         [&](const fs::path& f) {
             put(elsewhere / "incoming");
             fs::rename(elsewhere / "incoming", f / "incoming");
         }},
        {"moved out", [&](const fs::path& f) { fs::rename(f / "old", elsewhere / "outgoing"); }},
        {"mode changed", [](const fs::path& f) { fs::permissions(f / "old", fs::perms::owner_read); }},
        {"folder made", [](const fs::path& f) { fs::create_directory(f / "sub"); }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, since the watches of earlier cases stay alive until the test
        // ends.
        auto watched = folder("case" + std::to_string(index++));
        put(watched / "old");
        int& events = watchCounting(watched);
        drain();
        c.change(watched);
        EXPECT_TRUE(iterateUntil([&] { return events > 0; }));
    }
}

TEST_F(InotifyDirWatchTest, OnlyRealFoldersCanBeWatched) {
    auto real = folder("real");
    put(temp / "file");
    fs::create_directory_symlink(real, temp / "link");
    for (const char* name : {"missing", "file", "link"}) {
        SCOPED_TRACE(name);
        // The link is refused although it points to a real folder.
        EXPECT_EQ(dirs.watch((temp / name).string(), [] {}), nullptr);
    }
}

TEST_F(InotifyDirWatchTest, RemovingTheFolderFiresAndEndsItsWatch) {
    auto gone = folder("gone");
    int& events = watchCounting(gone);
    // Refers to the object, not to its slot in the vector, so it stays valid when another watch is
    // added below.
    auto& watch = *watches.back();
    fs::remove(gone);
    EXPECT_TRUE(iterateUntil([&] { return events > 0 && !watch.isActive(); }));
    // A folder of the same name is a new folder: the ended watch stays silent, a new one works.
    folder("gone");
    int before = events;
    int& again = watchCounting(gone);
    put(gone / "file");
    EXPECT_TRUE(iterateUntil([&] { return again > 0; }));
    EXPECT_EQ(events, before);
    EXPECT_FALSE(watch.isActive());
}

TEST_F(InotifyDirWatchTest, DroppingOneOfTwoWatchesOfAFolderKeepsTheOther) {
    auto shared = folder("shared");
    int& first = watchCounting(shared);
    int& second = watchCounting(shared);
    // Empties the slot without erasing it, so back() is still the second watch.
    watches.front().reset();
    put(shared / "file");
    EXPECT_TRUE(iterateUntil([&] { return second > 0; }));
    drain();
    EXPECT_EQ(first, 0);
    // Dropping the last watch stops the events altogether.
    watches.back().reset();
    put(shared / "another");
    drain();
    // Creating and filling the first file counted as one call, not one for each step, and the
    // second file added none.
    EXPECT_EQ(second, 1);
}

TEST_F(InotifyDirWatchTest, AtMost256WatchesExistAtATime) {
    for (std::size_t i = 0; i < InotifyDirWatch::maxWatches; ++i)
        watchCounting(folder("f" + std::to_string(i)));
    auto extra = folder("extra");
    EXPECT_EQ(dirs.watch(extra.string(), [] {}), nullptr);
    // One dropped watch makes room for a new one at once, without iterating the context.
    watches.front().reset();
    int& events = watchCounting(extra);
    put(extra / "file");
    EXPECT_TRUE(iterateUntil([&] { return events > 0; }));
}
