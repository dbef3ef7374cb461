/*
 * Lays out files under a temporary library root and checks what FolderFS reports about them
 * through list and entry. The tests cover the order of paths, the names and links left out,
 * placeholders for files that are still in the cloud, and the fields of an entry. Later tests
 * count the status queries recorded by the scripted cloud to pin down when list may reuse an
 * earlier answer. In those, clearRecords separates one phase from the next, so its position
 * between listings matters.
 */
#include "FolderFSFixture.hpp"

#include <limits>
#include <sys/time.h>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {
using Strings = std::vector<std::string>;

// Moves a file's modification time by a whole second, keeping its inode and size.
void touchLater(const fs::path& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The access time is handed back as it was read, so only the second element, the modification
    // time, moves. A failed ASSERT here leaves this helper but not the calling test.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
} // namespace

TEST_F(FolderFSTest, ListingIsSortedAndRelativeToTheRoot) {
    // The path doubles as the file's content. The space in "notes/a b" (0x20) sorts before the dot
    // in "notes/a.qnote" (0x2E), so the nested file comes first.
    for (std::string path : {"notes/b.qnote", "notes/a.qnote", "notes/sub/c.qnote", "quorin-library.json",
                             "files/ab/abcdef", "notes/a b/with space.qnote"})
        put(path, path);
    EXPECT_EQ(listedPaths(), (Strings{"files/ab/abcdef", "notes/a b/with space.qnote", "notes/a.qnote",
                                      "notes/b.qnote", "notes/sub/c.qnote", "quorin-library.json"}));
    // A prefix narrows the listing but is not cut off: paths stay relative to the library root.
    EXPECT_EQ(listedPaths("notes"),
              (Strings{"notes/a b/with space.qnote", "notes/a.qnote", "notes/b.qnote", "notes/sub/c.qnote"}));
    EXPECT_EQ(listedPaths("notes/sub"), (Strings{"notes/sub/c.qnote"}));
}

// Folder contents sort as "name/": after "a b" and "a-b", before "a0".
TEST_F(FolderFSTest, ListingIsInByteOrderAcrossFolders) {
    Strings paths{"a b/x", "a-b", "a.c",        "a/x", "a/y/z", "a0",  "ab/x",
                  "a!/y",  "B",   "\xC3\xA9/x", "z/a", "a/x y", "a/x-"};
    for (const auto& path : paths)
        put(path);
    // std::string compares chars as unsigned bytes, so "B" (0x42) comes first and the name
    // starting with 0xC3 comes last, after "z/a".
    std::ranges::sort(paths);
    EXPECT_EQ(listedPaths(), paths);
    // Only paths inside the folder "a" belong here: "a/x", "a/x y", "a/x-", "a/y/z". Siblings that
    // merely start with the same letter, such as "a0" or "ab/x", must stay out.
    Strings below;
    std::ranges::copy_if(paths, std::back_inserter(below),
                         [](const auto& path) { return path.starts_with("a/"); });
    EXPECT_EQ(listedPaths("a"), below);
}

TEST_F(FolderFSTest, EntriesCarrySizeTimeAndEtag) {
    // A bare literal would convert equally well to fs::path and std::string, making the call
    // ambiguous. The explicit std::string picks the overload that writes below root.
    put(std::string("notes/a.qnote"), "12345");
    auto stat = FolderFS::fileStat(absolute("notes/a.qnote"));
    ASSERT_TRUE(stat);
    auto entries = folder->list("");
    ASSERT_EQ(entries.size(), 1u);
    // The time is in milliseconds with a fraction: 1,500,000 ns gives 1.5. The last two values are
    // downloaded and hasConflicts.
    EXPECT_EQ(entries[0], (LibraryEntry{"notes/a.qnote", 5, static_cast<double>(stat->mtimeNs) / 1e6,
                                        makeEtag(*stat), true, false}));
    EXPECT_EQ(folder->entry("notes/a.qnote"), entries[0]);
}

TEST_F(FolderFSTest, PrefixNamingAFileOrNothingListsNothing) {
    put(std::string("notes/a.qnote"));
    // A well-formed prefix that is no folder gives an empty list, not an error.
    EXPECT_TRUE(listedPaths("notes/a.qnote").empty());
    EXPECT_TRUE(listedPaths("missing").empty());
    EXPECT_TRUE(listedPaths("missing/deeper").empty());
}

TEST_F(FolderFSTest, InvalidPrefixIsRefusedWithoutAPath) {
    // The prefixes break the rule by a leading slash, a trailing slash, a parent step and a
    // backslash. The expected error carries no path, unlike the one resolve throws.
    for (std::string prefix : {"/notes", "notes/", "a/../b", "a\\b"}) {
        auto error = thrownBy([&] { folder->list(prefix); });
        EXPECT_EQ(error, LibraryError(Code::invalidPath, "Invalid library path.")) << prefix;
    }
}

TEST_F(FolderFSTest, ListingSkipsIgnoredAndHiddenNames) {
    for (std::string name :
         {".quorin-tmp", ".DS_Store", ".dropbox", ".dropbox.attr", ".dropbox.cache", "Icon\r",
          ".tmp.drivedownload", ".tmp.driveupload", ".Trash", ".Trashes", ".hidden"}) {
        // Each name is tried both as a folder with an ordinary file inside and as a file, so
        // skipping only one kind would show up in the listing.
        put(root / name / "inside.qnote");
        put(root / "notes" / name);
    }
    // "Icon\r" has no leading dot, so a rule for hidden names alone would not cover it.
    put(root / "Icon\r" / "x");
    put(std::string("notes/kept.qnote"));
    // Names that break the path rule never reach a listing.
    put(root / "notes" / "back\\slash");
    put(root / "notes" / "tab\tname");
    // The byte 0xFF cannot occur in UTF-8. The escape ends there because "u" is not a hex digit.
    put(root / "notes" / "bad\xFFutf8");
    EXPECT_EQ(listedPaths(), (Strings{"notes/kept.qnote"}));
}

TEST_F(FolderFSTest, ListingSkipsLinksAndNeverEntersLinkedFolders) {
    put(outside / "secret.qnote");
    put(std::string("notes/real.qnote"));
    fs::create_directory_symlink(outside, root / "notes" / "linked");
    // This link stays inside the library. Following it would list the same note a second time as
    // "again/real.qnote".
    fs::create_directory_symlink(root / "notes", root / "again");
    fs::create_symlink(outside / "secret.qnote", root / "notes" / "link.qnote");
    EXPECT_EQ(listedPaths(), (Strings{"notes/real.qnote"}));
}

TEST_F(FolderFSTest, PlaceholderAloneIsAnEntryThatIsNotDownloaded) {
    put(std::string("notes/.a.qnote.icloud"), "placeholder bytes");
    auto stat = FolderFS::fileStat(absolute("notes/.a.qnote.icloud"));
    ASSERT_TRUE(stat);
    // The name loses its leading dot and ".icloud" ending. The size is 0 rather than the
    // placeholder's own 17 bytes, and the "p" keeps its etag apart from the plain one for the same
    // stat.
    LibraryEntry expected{"notes/a.qnote",       0,     static_cast<double>(stat->mtimeNs) / 1e6,
                          "p" + makeEtag(*stat), false, false};
    EXPECT_EQ(folder->list(""), std::vector<LibraryEntry>{expected});
    EXPECT_EQ(folder->entry("notes/a.qnote"), expected);
    // A placeholder never asks the cloud for a status.
    EXPECT_TRUE(cloud->statusQueries().empty());
}

TEST_F(FolderFSTest, FileBesideItsPlaceholderWins) {
    put(std::string("notes/.a.qnote.icloud"));
    put(std::string("notes/a.qnote"), "real");
    put(std::string(".b.icloud"));
    put(std::string("b"), "real b");
    auto entries = folder->list("");
    // Four files give two entries, because each placeholder and its real file share one path. The
    // etags below show that the real file supplied the data.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "b");
    EXPECT_EQ(entries[0].etag, etagOf("b"));
    EXPECT_EQ(entries[1].path, "notes/a.qnote");
    EXPECT_EQ(entries[1].etag, etagOf("notes/a.qnote"));
    EXPECT_TRUE(entries[1].downloaded);
}

TEST_F(FolderFSTest, FolderNamedLikeAPlaceholderIsNotEntered) {
    put(root / "notes" / ".sub.icloud" / "inside.qnote");
    // The inner name is a well-formed placeholder, yet it must not surface, since its folder is
    // not entered.
    put(std::string("notes/.x.icloud/.y.icloud"));
    // Shorter than ".x.icloud": an ordinary hidden name.
    put(std::string("notes/.icloud"));
    EXPECT_TRUE(listedPaths().empty());
}

TEST_F(FolderFSTest, EntryOfNothingIsNothing) {
    EXPECT_EQ(folder->entry("notes/none.qnote"), std::nullopt);
    // The name looks like a note, but entry answers only for files, so a folder counts as nothing.
    fs::create_directories(root / "notes" / "folder.qnote");
    EXPECT_EQ(folder->entry("notes/folder.qnote"), std::nullopt);
}

TEST_F(FolderFSTest, CloudFlagsReachTheEntries) {
    put(std::string("local.qnote"));
    put(std::string("cloud.qnote"));
    put(std::string("conflicted.qnote"));
    put(std::string("downloadedCloud.qnote"));
    // Statuses are keyed by absolute path. "local.qnote" gets none and is expected to count as
    // downloaded without conflicts.
    cloud->setStatus(absolute("cloud.qnote"),
                     {.downloaded = false, .hasConflicts = false, .cloudItem = true});
    cloud->setStatus(absolute("conflicted.qnote"),
                     {.downloaded = true, .hasConflicts = true, .cloudItem = true});
    cloud->setStatus(absolute("downloadedCloud.qnote"),
                     {.downloaded = true, .hasConflicts = false, .cloudItem = true});
    std::map<std::string, std::pair<bool, bool>> flags;
    for (const auto& entry : folder->list(""))
        flags[entry.path] = {entry.downloaded, entry.hasConflicts};
    EXPECT_EQ(flags, (std::map<std::string, std::pair<bool, bool>>{{"cloud.qnote", {false, false}},
                                                                   {"conflicted.qnote", {true, true}},
                                                                   {"downloadedCloud.qnote", {true, false}},
                                                                   {"local.qnote", {true, false}}}));
    auto entry = folder->entry("cloud.qnote");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->downloaded);
}

TEST_F(FolderFSTest, UnchangedLocalFilesAreAskedOnce) {
    for (std::string path : {"a.qnote", "notes/b.qnote", "notes/c.qnote"})
        put(path);
    folder->list("");
    auto first = cloud->statusQueries();
    // Sorting keeps the order in which files are asked out of the test.
    std::ranges::sort(first);
    EXPECT_EQ(first, (Strings{absolute("a.qnote"), absolute("notes/b.qnote"), absolute("notes/c.qnote")}));

    cloud->clearRecords();
    folder->list("");
    folder->list("notes");
    EXPECT_TRUE(cloud->statusQueries().empty());

    // Only the modification time changes, which must be enough to drop the kept answer for this
    // one file.
    touchLater(root / "notes" / "b.qnote");
    folder->list("");
    EXPECT_EQ(cloud->statusQueries(), Strings{absolute("notes/b.qnote")});

    // A size change is a change too.
    cloud->clearRecords();
    // Rewrites the file in place, growing it from 1 byte to 6.
    put(std::string("a.qnote"), "longer");
    folder->list("");
    EXPECT_EQ(cloud->statusQueries(), Strings{absolute("a.qnote")});
}

TEST_F(FolderFSTest, FilesOnlyInTheCloudAreAskedEveryTime) {
    put(std::string("cloud.qnote"));
    cloud->setStatus(absolute("cloud.qnote"),
                     {.downloaded = false, .hasConflicts = false, .cloudItem = true});
    folder->list("");
    folder->list("");
    EXPECT_EQ(cloud->statusQueries(), (Strings{absolute("cloud.qnote"), absolute("cloud.qnote")}));

    // Once downloaded, the answer is kept.
    cloud->setStatus(absolute("cloud.qnote"), {.downloaded = true, .hasConflicts = false, .cloudItem = true});
    cloud->clearRecords();
    folder->list("");
    folder->list("");
    EXPECT_EQ(cloud->statusQueries(), Strings{absolute("cloud.qnote")});
}

TEST_F(FolderFSTest, EntryAsksTheCloudEveryTime) {
    put(std::string("a.qnote"));
    folder->list("");
    cloud->clearRecords();
    // The listing above already holds an answer for this unchanged file, but entry must not use
    // it.
    folder->entry("a.qnote");
    folder->entry("a.qnote");
    EXPECT_EQ(cloud->statusQueries(), (Strings{absolute("a.qnote"), absolute("a.qnote")}));
}

// Past 2262 nanoseconds since 1970 no longer fit 64 bits: the time is clamped, the file still listed.
TEST_F(FolderFSTest, FarFutureModificationTimeIsClamped) {
    put(std::string("future.qnote"));
    // UTIME_OMIT leaves the access time alone. 10^10 seconds are 10^19 ns, above the 64-bit
    // maximum of about 9.22 * 10^18.
    struct timespec times[2] = {{0, UTIME_OMIT}, {10'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, absolute("future.qnote").c_str(), times, 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat(absolute("future.qnote").c_str(), &st), 0);
    // A file system may store a different time than the one asked for, and then there would be no
    // overflow to test.
    if (st.st_mtim.tv_sec != 10'000'000'000) GTEST_SKIP() << "this file system cannot hold the year 2286";
    auto stat = FolderFS::fileStat(absolute("future.qnote"));
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->mtimeNs, std::numeric_limits<std::int64_t>::max());
    auto entries = folder->list("");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].etag, makeEtag(*stat));
}
