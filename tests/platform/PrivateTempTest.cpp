/*
 * Checks temporary folders and files meant for the user alone, from choosing the root, through a
 * folder for each use with uniquely named fresh folders in it, to writing files and removing the
 * tree. Several tests first plant a link, a loose mode or a taken name. They then check both the
 * outcome and that whatever the link points at was left as it was.
 */
#include "platform/PrivateTemp.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorin;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// lstat describes a link itself and not its target. The mask keeps the permission, set-id and
// sticky bits and drops the file type, so results compare directly with values such as 0700.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(PrivateTemp, AFreshFolderIsNewAndPrivateAllTheWay) {
    TempFolder temp;
    // Neither "data" nor "tmp" exists yet; both are made on the way to the first fresh folder.
    const files::PrivateTemp privateTemp(temp.path / "data" / "tmp");
    const auto first = privateTemp.freshFolder(files::quickLookUse);
    const auto second = privateTemp.freshFolder(files::quickLookUse);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), temp.path / "data" / "tmp" / "Quorin Quick Look");
    // The name has the layout of a lower-case UUID: 8, 4, 4, 4 and 12 hex digits.
    EXPECT_TRUE(std::regex_match(first.filename().string(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_TRUE(fs::is_empty(first));
    // Each level from the root down is checked, since a private folder inside an open one would
    // still show its name to others.
    for (const auto& folder : {privateTemp.root(), first.parent_path(), first, second})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
}

TEST(PrivateTemp, AnOpenFolderOfTheUserIsMadePrivateAgain) {
    TempFolder temp;
    const files::PrivateTemp privateTemp(temp.path / "tmp");
    // The modes are set by chmod afterwards because those from create_directories depend on the
    // umask.
    fs::create_directories(temp.path / "tmp" / "Quorin share");
    ::chmod((temp.path / "tmp").c_str(), 0755);
    ::chmod((temp.path / "tmp" / "Quorin share").c_str(), 0777);
    // Folders that exist with looser modes are tightened and used, not refused. Only this effect
    // on the parents matters here, so the result is dropped.
    privateTemp.freshFolder(files::shareUse);
    EXPECT_EQ(modeOf(temp.path / "tmp"), 0700u);
    EXPECT_EQ(modeOf(temp.path / "tmp" / "Quorin share"), 0700u);
}

TEST(PrivateTemp, ALinkInPlaceOfAFolderIsNotFollowed) {
    TempFolder temp;
    TempFolder elsewhere;
    ::chmod(elsewhere.path.c_str(), 0755);
    fs::create_directories(temp.path / "tmp");
    // The link stands where the folder of the use belongs; further down the root itself is a link.
    fs::create_directory_symlink(elsewhere.path, temp.path / "tmp" / "Quorin recordings");
    const files::PrivateTemp privateTemp(temp.path / "tmp");
    EXPECT_THROW(privateTemp.freshFolder(files::recordingsUse), std::system_error);
    EXPECT_TRUE(fs::is_empty(elsewhere.path));
    // The mode matters as much as the contents: tightening through the link would have turned 0755
    // into 0700.
    EXPECT_EQ(modeOf(elsewhere.path), 0755u);

    fs::create_directory_symlink(elsewhere.path, temp.path / "linked");
    EXPECT_THROW(files::PrivateTemp(temp.path / "linked").freshFolder(files::dragUse), std::system_error);
    EXPECT_TRUE(fs::is_empty(elsewhere.path));
}

TEST(PrivateTemp, UseNamesAreOneComponent) {
    TempFolder temp;
    const files::PrivateTemp privateTemp(temp.path / "tmp");
    // The use becomes one folder name below the root. ".." would lead out of the root, "a/b" would
    // add a level, and "" or "." would name the root itself.
    for (const std::string_view use : {"", ".", "..", "a/b"})
        EXPECT_THROW(privateTemp.freshFolder(use), std::system_error) << use;
}

TEST(PrivateTemp, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate) {
    TempFolder runtime;
    TempFolder data;
    ::chmod(runtime.path.c_str(), 0700);
    EXPECT_EQ(files::PrivateTemp::chooseRoot(runtime.path, data.path), runtime.path / "quorin");
    // No runtime folder, a relative path and a missing folder each fall back to "tmp" in the data
    // folder, without an error.
    EXPECT_EQ(files::PrivateTemp::chooseRoot(std::nullopt, data.path), data.path / "tmp");
    EXPECT_EQ(files::PrivateTemp::chooseRoot(fs::path("relative/run"), data.path), data.path / "tmp");
    EXPECT_EQ(files::PrivateTemp::chooseRoot(runtime.path / "missing", data.path), data.path / "tmp");
    ::chmod(runtime.path.c_str(), 0755);
    EXPECT_EQ(files::PrivateTemp::chooseRoot(runtime.path, data.path), data.path / "tmp");
    ::chmod(runtime.path.c_str(), 0700);
    // The target is back at 0700 by now, so the link alone is the reason for the fallback.
    fs::create_directory_symlink(runtime.path, data.path / "run-link");
    EXPECT_EQ(files::PrivateTemp::chooseRoot(data.path / "run-link", data.path), data.path / "tmp");
}

TEST(PrivateTemp, FilesAreCreatedPrivateAndExclusively) {
    TempFolder temp;
    const auto folder = files::PrivateTemp(temp.path / "tmp").freshFolder(files::shareUse);
    const auto file = files::writePrivateFile(folder, "Plan.md", asBytes("# Plan"));
    EXPECT_EQ(file, folder / "Plan.md");
    EXPECT_EQ(toString(files::readAll(file)), "# Plan");
    EXPECT_EQ(modeOf(file), 0600u);
    // A try block and not EXPECT_THROW, because the error code matters: a taken name must be told
    // apart from other failures.
    try {
        files::writePrivateFile(folder, "Plan.md", asBytes("other"));
        ADD_FAILURE() << "a taken name was written";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    // The refused write must not have cut short or replaced the first file.
    EXPECT_EQ(toString(files::readAll(file)), "# Plan");
    for (const std::string_view name : {"", ".", "..", "a/b", "../x"})
        EXPECT_THROW(files::createPrivateFile(folder, name), std::system_error) << name;
}

TEST(PrivateTemp, APlantedLinkIsNeitherFollowedNorReplaced) {
    TempFolder temp;
    TempFolder elsewhere;
    const auto target = elsewhere.path / "victim";
    files::writeAtomic(target, asBytes("keep"));
    const auto folder = files::PrivateTemp(temp.path / "tmp").freshFolder(files::dragUse);
    fs::create_symlink(target, folder / "note.md");
    // This link leads nowhere, so an open that followed it would create "absent" outside the
    // folder. The link above tests the other harm, overwriting a file that exists.
    fs::create_symlink(elsewhere.path / "absent", folder / "dangling.md");
    EXPECT_THROW(files::writePrivateFile(folder, "note.md", asBytes("x")), std::system_error);
    EXPECT_THROW(files::writePrivateFile(folder, "dangling.md", asBytes("x")), std::system_error);
    EXPECT_EQ(toString(files::readAll(target)), "keep");
    EXPECT_FALSE(fs::exists(elsewhere.path / "absent"));
    EXPECT_TRUE(fs::is_symlink(folder / "note.md"));
}

TEST(PrivateTemp, RemovingATreeRemovesLinksNotWhatTheyPointAt) {
    TempFolder temp;
    TempFolder elsewhere;
    files::writeAtomic(elsewhere.path / "kept", asBytes("kept"));
    const auto folder = files::PrivateTemp(temp.path / "tmp").freshFolder(files::quickLookUse);
    files::writePrivateFile(folder, "a.png", asBytes("png"));
    fs::create_directory(folder / "inner");
    files::writePrivateFile(folder / "inner", "b.txt", asBytes("b"));
    // A removal that walked through this link would delete "kept" in the other folder.
    fs::create_directory_symlink(elsewhere.path, folder / "link");
    EXPECT_TRUE(files::removeTree(folder));
    // symlink_status looks at the name itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
    EXPECT_TRUE(fs::exists(elsewhere.path / "kept"));
    EXPECT_TRUE(fs::exists(folder.parent_path()));
    // Removing a tree that is already gone counts as success, so a repeated cleanup is no error.
    EXPECT_TRUE(files::removeTree(folder));
}

} // namespace
