/*
 * Checks a store that keeps open bundle files by name and returns one only while its path still
 * leads to the same file. The tests write a file, hand its descriptor and status to the store,
 * change the file on disk and look it up again relative to the root folder.
 */
#include "shell/KeptBundleFiles.hpp"

#include "platform/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>

using namespace quorin;
using quorin::testing::TempFolder;

namespace {

class KeptBundleFilesTest : public ::testing::Test {
  protected:
    // The root is declared after the temporary folder, so the folder's path is ready when it is
    // opened here. O_PATH is enough for looking up names below it.
    KeptBundleFilesTest() : root(::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

    // Opens and keeps the file `name`, written with `text`.
    std::shared_ptr<const files::Fd> keepFile(KeptBundleFiles& kept, const std::string& name,
                                              std::string_view text) {
        files::writeAtomic(folder.path / name, asBytes(text));
        auto fd =
            std::make_shared<const files::Fd>(::open((folder.path / name).c_str(), O_RDONLY | O_CLOEXEC));
        struct stat status {};
        // The status comes from the open descriptor and not from the path, so it surely describes
        // the file being kept.
        EXPECT_EQ(::fstat(fd->get(), &status), 0);
        kept.keep(name, fd, status);
        return fd;
    }

    TempFolder folder;
    files::Fd root;
};

TEST_F(KeptBundleFilesTest, AFileWrittenInPlaceIsFoundWithItsSizeNow) {
    KeptBundleFiles kept;
    const auto fd = keepFile(kept, "app.js", "one");
    // Appending keeps the same file behind the path. The stream is a temporary, so it is flushed
    // and closed at the end of this statement, before the lookup.
    std::ofstream(folder.path / "app.js", std::ios::app) << " and two";
    const auto found = kept.find(root.get(), "app.js");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fd, fd);
    // Three bytes from "one" and eight more appended. The status kept at first said 3, so the
    // lookup must read it again.
    EXPECT_EQ(found->status.st_size, 11);
    EXPECT_FALSE(kept.find(root.get(), "other.js"));
}

TEST_F(KeptBundleFilesTest, AFileItsPathNoLongerNamesIsLetGo) {
    KeptBundleFiles kept;
    keepFile(kept, "app.js", "one");
    // The atomic write puts a new file under the name, while the kept descriptor still refers to
    // the old one. The lookup notices this and also removes the entry.
    files::writeAtomic(folder.path / "app.js", asBytes("replaced"));
    EXPECT_FALSE(kept.find(root.get(), "app.js"));
    EXPECT_EQ(kept.size(), 0u);
    // Found again once kept anew.
    const auto fd = keepFile(kept, "app.js", "two");
    const auto found = kept.find(root.get(), "app.js");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fd, fd);
}

TEST_F(KeptBundleFilesTest, PastTheCapacityTheLeastRecentlyFoundGoes) {
    KeptBundleFiles kept(2);
    keepFile(kept, "a.js", "a");
    keepFile(kept, "b.js", "b");
    // This lookup makes "b.js" the one found longest ago, so keeping "c.js" in a store of two
    // pushes out "b.js" and not the older "a.js".
    EXPECT_TRUE(kept.find(root.get(), "a.js"));
    keepFile(kept, "c.js", "c");
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.find(root.get(), "a.js"));
    EXPECT_FALSE(kept.find(root.get(), "b.js"));
    EXPECT_TRUE(kept.find(root.get(), "c.js"));
    // Keeping a path again replaces its file instead of taking a second place.
    keepFile(kept, "c.js", "c again");
    EXPECT_EQ(kept.size(), 2u);
}

} // namespace
