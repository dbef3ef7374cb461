/*
 * Checks two locks: PathLock, taken on a path string, and FileLock, taken on a named file in an
 * open folder. The turn-taking tests share one pattern: a second thread starts while the first
 * lock is held, the first holder sets a flag just before its scope ends, and the second reads the
 * flag once it has the lock. It reads true only if it did not get in early. The FileLock tests
 * also probe the file with a separate flock.
 */
#include "platform/PathLocks.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <thread>

using namespace quorin;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// FileLock is handed the bare descriptor number, so the returned Fd has to stay alive while locks
// are taken through it.
files::Fd openFolder(const fs::path& path) {
    return files::Fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Whether another open file description could take the lock on the file right now.
bool lockIsFree(const fs::path& file) {
    files::Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // A file that cannot be opened also gives false. flock belongs to the open file description,
    // so this fresh open conflicts with a FileLock even in the same process.
    return fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

TEST(PathLocks, HoldersOfOnePathTakeTurns) {
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondSawFirstDone{false};
    // Declared outside the block because it must be joined after the first lock is gone. Joining
    // inside would hang: the second thread waits for the lock that the block still holds.
    std::thread second;
    {
        PathLock first("/lib/a.qnote");
        second = std::thread([&] {
            PathLock held("/lib/a.qnote");
            secondSawFirstDone = firstDone.load();
        });
        // The yield only makes an overlap likelier. A second thread that starts late finds
        // firstDone already true, so timing cannot make the test fail wrongly.
        std::this_thread::yield();
        firstDone = true;
    }
    second.join();
    EXPECT_TRUE(secondSawFirstDone);
}

TEST(PathLocks, OtherPathsAreNotHeldUp) {
    PathLock held("/lib/a.qnote");
    std::atomic<bool> entered{false};
    std::thread other([&] {
        PathLock another("/lib/b.qnote");
        entered = true;
    });
    // Joined while the first lock is still held; if the two paths shared a lock, this would hang
    // instead of failing.
    other.join();
    EXPECT_TRUE(entered);
}

TEST(FileLock, HoldersTakeTurnsAndTheFileStays) {
    TempFolder temp;
    auto folder = openFolder(temp.path);
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondSawFirstDone{false};
    std::thread second;
    {
        FileLock first(folder.get(), "library.lock");
        EXPECT_FALSE(lockIsFree(temp.path / "library.lock"));
        second = std::thread([&] {
            FileLock held(folder.get(), "library.lock");
            secondSawFirstDone = firstDone.load();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        firstDone = true;
    }
    second.join();
    EXPECT_TRUE(secondSawFirstDone);
    EXPECT_TRUE(lockIsFree(temp.path / "library.lock"));
    // The file outlives its holders. Removing it on release would let a newcomer lock a new file
    // at the name while a waiter still gets the old one.
    EXPECT_TRUE(fs::is_regular_file(temp.path / "library.lock"));
}

// A holder that waited on a file which was then removed or replaced must hold the file
// at the name, the one the next holders open.
TEST(FileLock, AFileReplacedWhileWaitingIsLockedAnew) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        TempFolder temp;
        auto folder = openFolder(temp.path);
        auto file = temp.path / "library.lock";
        // The waiter sets holding once it has the lock and keeps the lock until release is set, so
        // the main thread can probe the file in between.
        std::atomic<bool> holding{false};
        std::atomic<bool> release{false};
        std::thread waiter;
        {
            FileLock first(folder.get(), "library.lock");
            waiter = std::thread([&] {
                FileLock held(folder.get(), "library.lock");
                holding = true;
                while (!release)
                    std::this_thread::yield();
            });
            // Time for the waiter to open the first file and wait on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            fs::remove(file);
            if (replaced) {
                std::ofstream(temp.path / "other") << "x";
                // The rename puts a different file at the name, while the first holder's lock
                // stays on the file that was removed.
                fs::rename(temp.path / "other", file);
            }
        }
        while (!holding)
            std::this_thread::yield();
        // A waiter content with the removed file would leave the replacement unlocked, and this
        // would be true. A missing file also gives false here; the check after the join, which
        // needs the file to open, rules that out.
        EXPECT_FALSE(lockIsFree(file));
        release = true;
        waiter.join();
        EXPECT_TRUE(lockIsFree(file));
    }
}

TEST(FileLock, ALinkIsRefused) {
    TempFolder temp;
    // The link's target does not exist, so following the link while creating the lock file would
    // make "elsewhere" appear.
    fs::create_symlink(temp.path / "elsewhere", temp.path / "library.lock");
    auto folder = openFolder(temp.path);
    EXPECT_THROW(FileLock(folder.get(), "library.lock"), std::system_error);
    EXPECT_FALSE(fs::exists(temp.path / "elsewhere"));
}
