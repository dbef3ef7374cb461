/*
 * Tests how screenshots are named, stored and copied out. The naming tests call free functions
 * with a fixed time, zone and locale, so they do not depend on the machine's own settings. The
 * storage tests write through one ScreenshotFiles, whose root lies in a temporary folder, then
 * read names, bytes and permission bits back from the disk. The last test takes a stored picture
 * and copies it over a file elsewhere, checking both the replacement and what a failed copy leaves
 * behind.
 */
#include "menubar-note/ScreenshotFiles.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace quorin::testing {
namespace {

using namespace menunote;
using std::chrono::sys_days;

std::chrono::system_clock::time_point at(std::chrono::year_month_day day, int hours, int minutes,
                                         int seconds) {
    return sys_days(day) + std::chrono::hours(hours) + std::chrono::minutes(minutes) +
           std::chrono::seconds(seconds);
}

// lstat looks at the path itself, so a symbolic link would show its own mode and not its target's.
// The mask keeps the nine permission bits and drops the file type.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Binary mode keeps the bytes as they are on disk.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScreenshotNames, FileNamesUseTheFixedTwentyFourHourFormInTheTimeZone) {
    using namespace std::chrono;
    struct Case {
        system_clock::time_point when;
        const char* zone;
        const char* name;
    };
    // The zone can move the date as well as the hour: 02:05:07 UTC on 17 December is 21:05:07 on
    // the 16th in New York, five hours behind. Berlin in July is two hours ahead, which covers
    // summer time and a midnight start.
    const std::vector<Case> cases = {
        {at(2026y / December / 16, 16, 28, 11), "UTC", "Quorin Screenshot 2026-12-16 at 16.28.11.png"},
        {at(2026y / December / 17, 2, 5, 7), "America/New_York",
         "Quorin Screenshot 2026-12-16 at 21.05.07.png"},
        {at(2026y / July / 1, 0, 0, 0), "Europe/Berlin", "Quorin Screenshot 2026-07-01 at 02.00.00.png"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(screenshotFileName(test.when, test.zone), test.name) << test.zone;
}

TEST(ScreenshotNames, ImageNamesFollowThePinnedLocale) {
    using namespace std::chrono;
    const auto when = at(2026y / December / 16, 16, 50, 0);
    // ICU's medium date and short time; English puts a narrow no-break space before "PM".
    EXPECT_EQ(screenshotImageName(when, "en_US", "UTC", ImageType::png),
              "Screenshot Dec 16, 2026, 4:50\u202FPM.png");
    EXPECT_EQ(screenshotImageName(when, "de_DE", "Europe/Berlin", ImageType::jpeg),
              "Screenshot 16.12.2026, 17:50.jpeg");
}

class ScreenshotFilesTest : public ::testing::Test {
  protected:
    // Must stay above files, whose initializer reads folder.path; members are built in the order
    // they are declared.
    TempFolder folder;
    ScreenshotFiles files{files::PrivateTemp(folder.path / "private")};
};

TEST_F(ScreenshotFilesTest, WritesEachFileIntoAPrivateFolderOfItsOwn) {
    // Both writes use the same name on purpose: the second must neither overwrite the first nor
    // fail.
    const auto first = files.write("one", "Quorin Screenshot.png");
    const auto second = files.write("two", "Quorin Screenshot.png");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->parent_path(), second->parent_path());
    EXPECT_EQ(first->parent_path().parent_path(), files.directory());
    EXPECT_EQ(contents(*first), "one");
    EXPECT_EQ(contents(*second), "two");
    // Each level is checked, from the root down to the picture, since one folder open to others
    // would expose the names below it.
    EXPECT_EQ(modeOf(folder.path / "private"), 0700u);
    EXPECT_EQ(modeOf(files.directory()), 0700u);
    EXPECT_EQ(modeOf(first->parent_path()), 0700u);
    EXPECT_EQ(modeOf(*first), 0600u);

    // Removing a picture takes its own folder along, but leaves its sibling and the shared
    // directory in place.
    files.remove(*first);
    EXPECT_FALSE(std::filesystem::exists(first->parent_path()));
    EXPECT_TRUE(std::filesystem::exists(*second));
    EXPECT_TRUE(std::filesystem::exists(files.directory()));
}

TEST_F(ScreenshotFilesTest, RefusesNamesThatLeaveTheFolderAndFoldersOfOthers) {
    EXPECT_FALSE(files.write("x", "../escape.png"));
    EXPECT_FALSE(files.write("x", ""));
    // A link planted where the private folder goes is not followed.
    TempFolder elsewhere;
    std::filesystem::create_symlink(elsewhere.path, folder.path / "planted");
    ScreenshotFiles planted{files::PrivateTemp(folder.path / "planted")};
    EXPECT_FALSE(planted.write("x", "a.png"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path));
}

TEST_F(ScreenshotFilesTest, RemovingLeavesWhatIsOutsideAndNeverFollowsLinks) {
    TempFolder outside;
    std::ofstream(outside.path / "keep.txt") << "keep";
    // The path is outside the directory that files manages, so the call must leave it untouched.
    files.remove(outside.path / "keep.txt");
    EXPECT_TRUE(std::filesystem::exists(outside.path / "keep.txt"));

    const auto written = files.write("x", "a.png");
    ASSERT_TRUE(written);
    // The link sits inside a folder about to be deleted as a whole. Deletion has to unlink it and
    // not descend into it, or keep.txt would go too.
    std::filesystem::create_directory_symlink(outside.path, written->parent_path() / "link");
    files.removeAll();
    EXPECT_FALSE(std::filesystem::exists(files.directory()));
    EXPECT_TRUE(std::filesystem::exists(outside.path / "keep.txt"));
    // The directory is already gone, so this checks that a repeated call does not throw.
    files.removeAll();
}

TEST_F(ScreenshotFilesTest, CopyReplacingSwapsTheTargetWholeOrLeavesIt) {
    const auto source = files.write("new picture", "a.png");
    ASSERT_TRUE(source);
    TempFolder target;
    const auto existing = target.path / "saved.png";
    std::ofstream(existing) << "old picture";
    EXPECT_TRUE(copyReplacing(*source, existing));
    EXPECT_EQ(contents(existing), "new picture");
    // The source has mode 0600 from private storage; the saved copy must not inherit it.
    EXPECT_EQ(modeOf(existing), 0644u);

    std::ofstream(existing, std::ios::trunc) << "old picture";
    // A missing source must fail before the old picture is touched.
    EXPECT_FALSE(copyReplacing(target.path / "missing.png", existing));
    EXPECT_EQ(contents(existing), "old picture");
    // The target's parent does not exist, and the copy must fail, not create it.
    EXPECT_FALSE(copyReplacing(*source, target.path / "no folder" / "saved.png"));
    std::vector<std::string> left;
    // Listing the folder shows that no partial or temporary file was left beside the target by the
    // good copy or the failed ones.
    for (const auto& entry : std::filesystem::directory_iterator(target.path))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"saved.png"});
}

} // namespace
} // namespace quorin::testing
