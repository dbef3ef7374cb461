/*
 * Checks the file helpers against a real file system, looking at contents, permission bits and
 * leftovers as well as results. Expected outcomes come back as values, such as false for a taken
 * name or no bytes past the end, while other failures arrive as std::system_error. The last test
 * lowers a process limit and therefore does its work in a child process.
 */
#include "platform/Files.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quorin;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {} // namespace

TEST(Files, WriteAtomicReplacesWholeFileWithPrivateMode) {
    TempFolder temp;
    auto file = temp.path / "a.json";
    files::writeAtomic(file, asBytes("first"));
    files::writeAtomic(file, asBytes("second"));
    EXPECT_EQ(toString(files::readAll(file)), "second");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 1);
}

TEST(Files, WriteAtomicIntoMissingFolderFailsAndLeavesNothing) {
    TempFolder temp;
    EXPECT_THROW(files::writeAtomic(temp.path / "missing" / "a", asBytes("x")), std::system_error);
    // writeAtomic does not create parent folders; a caller that needs them uses createFolders
    // first.
    EXPECT_FALSE(fs::exists(temp.path / "missing"));
}

TEST(Files, CreateFoldersMakesPrivateParents) {
    TempFolder temp;
    auto deep = temp.path / "a" / "b" / "c";
    files::createFolders(deep);
    struct stat st {};
    // The outermost new folder is examined, since the private mode must hold for the parents too
    // and not just for the last folder.
    ASSERT_EQ(::stat((temp.path / "a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Folders that already exist count as success, so callers may repeat the call.
    EXPECT_NO_THROW(files::createFolders(deep));
    files::writeAtomic(temp.path / "file", asBytes("x"));
    EXPECT_THROW(files::createFolders(temp.path / "file" / "sub"), std::system_error);
}

TEST(Files, RenameUnlessTakenNeverReplaces) {
    TempFolder temp;
    const auto from = temp.path / "from.json";
    const auto to = temp.path / "to.json";
    // A missing source gives false, the same answer as a taken target, so false alone does not
    // tell a caller which of the two it was.
    EXPECT_FALSE(files::renameUnlessTaken(from, to));
    EXPECT_FALSE(fs::exists(to));

    files::writeAtomic(from, asBytes("old"));
    files::writeAtomic(to, asBytes("new"));
    EXPECT_FALSE(files::renameUnlessTaken(from, to));
    EXPECT_EQ(toString(files::readAll(to)), "new");
    EXPECT_EQ(toString(files::readAll(from)), "old");

    fs::remove(to);
    EXPECT_TRUE(files::renameUnlessTaken(from, to));
    EXPECT_EQ(toString(files::readAll(to)), "old");
    EXPECT_FALSE(fs::exists(from));

    // A target folder that does not exist is an error and throws, unlike the two cases that return
    // false.
    EXPECT_THROW(files::renameUnlessTaken(to, temp.path / "missing" / "x.json"), std::system_error);
}

TEST(Files, ReadAllOfMissingFileThrowsEnoent) {
    TempFolder temp;
    try {
        files::readAll(temp.path / "none");
        FAIL();
    } catch (const std::system_error& e) {
        // The code carries the errno value, which lets a caller tell a missing file from other
        // read failures.
        EXPECT_EQ(e.code().value(), ENOENT);
    }
}

TEST(Files, PositionedReadsAndWrites) {
    TempFolder temp;
    auto file = temp.path / "data";
    files::Fd fd(::open(file.c_str(), O_RDWR | O_CREAT, 0600));
    ASSERT_TRUE(fd);
    files::writeAllAt(fd.get(), 0, asBytes("hello world"));
    // Five bytes at offset 6 replace "world" exactly, so the length stays 11.
    files::writeAllAt(fd.get(), 6, asBytes("there"));
    // Asking for 100 bytes gives the 11 there are: a read that meets the end is short, not an
    // error.
    EXPECT_EQ(toString(files::readAt(fd.get(), 0, 100)), "hello there");
    EXPECT_EQ(toString(files::readAt(fd.get(), 6, 3)), "the");
    EXPECT_TRUE(files::readAt(fd.get(), 50, 3).empty());
}

// In a process of its own (the file size limit and the signal's action are the
// process's): past the limit, the write fails with EFBIG, leaves no temporary file and
// the process goes on.
TEST(Files, WriteAtomicPastTheFileSizeLimitFailsOnceTheSignalIsIgnored) {
    TempFolder temp;
    auto writePastTheLimit = [&] {
        // By default SIGXFSZ ends the process when a write passes the limit. Once it is ignored,
        // the write returns EFBIG instead, so this must come before the write.
        files::ignoreFileSizeSignal();
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        // Just the soft limit is lowered. At 4096 bytes it is far below the 65536 bytes written
        // next.
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        try {
            files::writeAtomic(temp.path / "big", Bytes(65536, 1));
        } catch (const std::system_error& error) {
            bool empty = fs::is_empty(temp.path);
            // The exit code tells the parent what happened: 2 for a limit that could not be set, 3
            // for a wrong error or a leftover file, 4 for a write that went through. _Exit runs no
            // destructors, so the child does not remove the folder the parent still owns.
            std::_Exit(error.code().value() == EFBIG && empty ? 0 : 3);
        }
        std::_Exit(4);
    };
    EXPECT_EXIT(writePastTheLimit(), ::testing::ExitedWithCode(0), "");
}
