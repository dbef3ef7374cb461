/*
 * Exercises reading, writing, removing, conflict versions and download requests against real files
 * in a library folder, beside a cloud object whose state each test sets. Etags tie the operations
 * together: a read or write returns one, and a later write or removal names it to make sure
 * nothing has changed since. Hooks called at named moments inside an operation let a test change
 * the file midway, without relying on timing. A file still in the cloud appears as a hidden
 * placeholder beside its place, and many tests check that it counts as existing. Directory
 * listings afterwards show that no temporary files or stray folders remain.
 */
#include "FolderFSFixture.hpp"

#include "shell/library/LibraryTexts.hpp"

#include <atomic>
#include <cstring>
#include <thread>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;
using Moment = FolderFS::Moment;

using Strings = std::vector<std::string>;

TEST_F(FolderFSTest, ReadReturnsTheBytesAndTheirEtag) {
    // An empty file, a short one and one of 3,145,735 bytes. The last is large and of odd length,
    // so reading in blocks of any even size ends with a partly filled one.
    const std::string payloads[] = {"", "hello", std::string(3 * 1024 * 1024 + 7, '\x5A')};
    for (const auto& payload : payloads) {
        put(std::string("notes/a.qnote"), payload);
        auto result = folder->read("notes/a.qnote");
        ASSERT_TRUE(result);
        EXPECT_EQ(toString(result->data), payload);
        EXPECT_EQ(result->etag, etagOf("notes/a.qnote"));
    }
}

TEST_F(FolderFSTest, ReadOfNothingIsNotFound) {
    fs::create_directories(root / "notes" / "folder.qnote");
    // A missing file, a missing parent and a folder at the path all give the same error. None has
    // a placeholder, so no download may be requested.
    for (std::string path : {"notes/none.qnote", "missing/none.qnote", "notes/folder.qnote"}) {
        auto error = thrownBy([&] { folder->read(path); });
        EXPECT_EQ(error, LibraryError(Code::notFound, "No such file.", path));
    }
    EXPECT_TRUE(cloud->downloadRequests().empty());
}

TEST_F(FolderFSTest, ReadOfAPlaceholderAsksForADownload) {
    put(std::string("notes/.a.qnote.icloud"));
    EXPECT_EQ(folder->read("notes/a.qnote"), std::nullopt);
    // The request names the file itself, not the placeholder that stands for it.
    EXPECT_EQ(cloud->downloadRequests(), Strings{absolute("notes/a.qnote")});

    // The drive delivers the file in place of its placeholder.
    put(std::string("notes/a.qnote"), "arrived");
    fs::remove(root / "notes" / ".a.qnote.icloud");
    auto result = folder->read("notes/a.qnote");
    ASSERT_TRUE(result);
    EXPECT_EQ(toString(result->data), "arrived");
}

TEST_F(FolderFSTest, ReadOfACloudFileNotDownloadedAsksForADownload) {
    put(std::string("a.qnote"), "stale local bytes");
    // Local bytes exist, but the cloud status outranks them: the read gives nothing and asks for
    // the download instead of returning stale content.
    cloud->setStatus(absolute("a.qnote"), {.downloaded = false, .hasConflicts = false, .cloudItem = true});
    EXPECT_EQ(folder->read("a.qnote"), std::nullopt);
    EXPECT_EQ(cloud->downloadRequests(), Strings{absolute("a.qnote")});
}

TEST_F(FolderFSTest, ReadOfAFileThatKeepsChangingFails) {
    put(std::string("a.qnote"), "0");
    int reads = 0;
    folder->setHook([&](Moment moment) {
        // The file grows at each attempt, from 1 byte to 2, 3 and 4, so every attempt sees a
        // different size. After three attempts the read gives up, and the counter proves it did
        // not try a fourth time.
        if (moment == Moment::betweenReads) put(std::string("a.qnote"), std::string(++reads + 1, 'x'));
    });
    auto error = thrownBy([&] { folder->read("a.qnote"); });
    EXPECT_EQ(error, LibraryError(Code::unreadable, "The file kept changing while it was read.", "a.qnote"));
    EXPECT_EQ(reads, 3);
}

TEST_F(FolderFSTest, ReadTriesAgainAfterAChange) {
    put(std::string("a.qnote"), "first");
    bool changed = false;
    folder->setHook([&](Moment moment) {
        // The change happens once, so the next attempt meets a file that holds still. Both
        // contents are five bytes long, so size alone cannot reveal the swap.
        if (moment != Moment::betweenReads || changed) return;
        changed = true;
        // Replaced by rename, as an editor saves: same size, another inode.
        put(std::string("b.qnote"), "other");
        fs::rename(root / "b.qnote", root / "a.qnote");
    });
    auto result = folder->read("a.qnote");
    ASSERT_TRUE(result);
    EXPECT_EQ(toString(result->data), "other");
    EXPECT_EQ(result->etag, etagOf("a.qnote"));
}

TEST_F(FolderFSTest, ReadOfAFileRemovedMidwayIsNotFound) {
    put(std::string("a.qnote"), "bytes");
    folder->setHook([&](Moment moment) {
        // The file was there when its path was resolved; vanishing right after must look the same
        // as never having existed.
        if (moment == Moment::resolved) fs::remove(root / "a.qnote");
    });
    EXPECT_EQ(thrownBy([&] { folder->read("a.qnote"); }),
              LibraryError(Code::notFound, "No such file.", "a.qnote"));
}

TEST_F(FolderFSTest, WritePreconditions) {
    enum class Holds { nothing, file, placeholder };
    struct Case {
        Holds holds;
        std::string name;
        // A function and not a value, because the current etag is known only after the loop has
        // created the file.
        std::function<IfMatch(const std::string& current)> ifMatch;
        bool mismatch;
    };
    // Against nothing, an etag is a mismatch while absent passes. A placeholder counts as
    // something there, so absent fails on it. An empty etag is compared like any other and does
    // not mean that there is no precondition.
    const Case cases[] = {
        {Holds::nothing, "none", [](auto&) { return IfMatch::none(); }, false},
        {Holds::nothing, "absent", [](auto&) { return IfMatch::absent(); }, false},
        {Holds::nothing, "etag", [](auto&) { return IfMatch::etag("1-2-3"); }, true},
        {Holds::file, "none", [](auto&) { return IfMatch::none(); }, false},
        {Holds::file, "absent", [](auto&) { return IfMatch::absent(); }, true},
        {Holds::file, "current etag", [](auto& current) { return IfMatch::etag(current); }, false},
        {Holds::file, "stale etag", [](auto& current) { return IfMatch::etag(current + "0"); }, true},
        {Holds::file, "empty etag", [](auto&) { return IfMatch::etag(""); }, true},
        {Holds::placeholder, "none", [](auto&) { return IfMatch::none(); }, false},
        {Holds::placeholder, "absent", [](auto&) { return IfMatch::absent(); }, true},
        {Holds::placeholder, "placeholder etag", [](auto& current) { return IfMatch::etag(current); }, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(test.holds)) + " " + test.name);
        fs::remove_all(root / "notes");
        // Stays empty when nothing is there, which is also the etag a mismatch must then report.
        std::string current;
        if (test.holds == Holds::file) {
            put(std::string("notes/a.qnote"), "old");
            current = etagOf("notes/a.qnote");
        } else if (test.holds == Holds::placeholder) {
            put(std::string("notes/.a.qnote.icloud"), "old");
            // A placeholder's etag is the one computed from the placeholder file with a p in
            // front, so it cannot be taken for the etag of the downloaded file.
            current = "p" + etagOf("notes/.a.qnote.icloud");
        }

        auto result = folder->write("notes/a.qnote", asBytes("new"), test.ifMatch(current));
        EXPECT_EQ(result.mismatch, test.mismatch);
        if (test.mismatch) {
            // A refused write returns the etag of what is there now and leaves the disk alone: the
            // old bytes stay, and no file appears beside a placeholder.
            EXPECT_EQ(result.etag, current);
            if (test.holds == Holds::file) {
                EXPECT_EQ(contents(root / "notes" / "a.qnote"), "old");
            }
            if (test.holds == Holds::placeholder) {
                EXPECT_FALSE(fs::exists(root / "notes" / "a.qnote"));
            }
            continue;
        }
        EXPECT_EQ(result.etag, etagOf("notes/a.qnote"));
        EXPECT_EQ(contents(root / "notes" / "a.qnote"), "new");
        // Exactly one name may remain: the placeholder is gone and no temporary file is left
        // beside the target.
        EXPECT_EQ(namesIn(root / "notes"), Strings{"a.qnote"});
    }
}

TEST_F(FolderFSTest, WriteCreatesMissingFoldersPrivately) {
    fs::create_directories(root / "notes");
    fs::permissions(root / "notes", fs::perms(0755));

    // Folders the write has to create get 0700 and a new file 0600, while the existing folder
    // keeps its 0755.
    auto result = folder->write("notes/a/b.qnote", asBytes("body"), IfMatch::absent());
    EXPECT_FALSE(result.mismatch);
    EXPECT_EQ(modeOf(root / "notes" / "a"), 0700u);
    EXPECT_EQ(modeOf(root / "notes"), 0755u);
    EXPECT_EQ(modeOf(root / "notes" / "a" / "b.qnote"), 0600u);
    EXPECT_EQ(listedPaths(), Strings{"notes/a/b.qnote"});

    folder->write("deep/er/still/c.qnote", asBytes("c"), IfMatch::none());
    EXPECT_EQ(modeOf(root / "deep" / "er" / "still"), 0700u);
}

TEST_F(FolderFSTest, WriteRemovesThePlaceholder) {
    put(std::string("notes/.a.qnote.icloud"));
    folder->write("notes/a.qnote", asBytes("body"), IfMatch::none());
    EXPECT_EQ(namesIn(root / "notes"), Strings{"a.qnote"});
    auto entries = folder->list("");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "notes/a.qnote");
    EXPECT_TRUE(entries[0].downloaded);
    // The four bytes of body, so the entry describes the written file and not the placeholder it
    // replaced.
    EXPECT_EQ(entries[0].size, 4);
}

TEST_F(FolderFSTest, WriteReplacesTheWholeFileAndKeepsItsMode) {
    put(std::string("a.qnote"), std::string(10000, 'o'));
    // 0644 differs from the 0600 a new file gets, so the check below proves that the mode was
    // carried over to the replacement.
    fs::permissions(root / "a.qnote", fs::perms(0644));
    auto before = etagOf("a.qnote");
    auto result = folder->write("a.qnote", asBytes("short"), IfMatch::etag(before));
    EXPECT_FALSE(result.mismatch);
    EXPECT_NE(result.etag, before);
    EXPECT_EQ(contents(root / "a.qnote"), "short");
    EXPECT_EQ(modeOf(root / "a.qnote"), 0644u);
    // No temporary file is left; the temporary folder holds the library's lock file.
    EXPECT_EQ(namesIn(root), (Strings{".quorin-tmp", "a.qnote"}));
}

TEST_F(FolderFSTest, WriteFailures) {
    // The write fails before it leaves any trace, so not even the temporary folder appears in the
    // root.
    put(std::string("file"), "x");
    // A parent that is a file is the platform's own error, and nothing is created.
    EXPECT_THROW(folder->write("file/sub/a.qnote", asBytes("x"), IfMatch::none()), std::system_error);
    EXPECT_EQ(namesIn(root), Strings{"file"});

    // Here the parent is fine but the target is a folder. The failure comes later, as a
    // LibraryError, when the temporary folder already exists; the target stays a folder and no
    // temporary file remains.
    fs::create_directories(root / "folder.qnote");
    auto error = thrownBy([&] { folder->write("folder.qnote", asBytes("x"), IfMatch::none()); });
    EXPECT_EQ(error.code, Code::io);
    EXPECT_EQ(error.path, "folder.qnote");
    EXPECT_TRUE(fs::is_directory(root / "folder.qnote"));
    EXPECT_EQ(namesIn(root), (Strings{".quorin-tmp", "file", "folder.qnote"}));
}

TEST_F(FolderFSTest, RemoveFollowsItsPrecondition) {
    // Nothing there: done, whatever the precondition says.
    EXPECT_NO_THROW(folder->remove("notes/none.qnote", std::nullopt));
    // Unlike write, remove accepts an etag for a missing file, since the wanted state is already
    // reached.
    EXPECT_NO_THROW(folder->remove("notes/none.qnote", std::string("1-2-3")));

    put(std::string("notes/a.qnote"));
    // One more digit makes an etag that differs from the current one, whatever that is.
    auto stale = etagOf("notes/a.qnote") + "0";
    EXPECT_EQ(thrownBy([&] { folder->remove("notes/a.qnote", stale); }),
              LibraryError(Code::mismatch, "Changed since read.", "notes/a.qnote"));
    EXPECT_TRUE(fs::exists(root / "notes" / "a.qnote"));
    folder->remove("notes/a.qnote", etagOf("notes/a.qnote"));
    EXPECT_FALSE(fs::exists(root / "notes" / "a.qnote"));

    put(std::string("notes/b.qnote"));
    folder->remove("notes/b.qnote", std::nullopt);
    EXPECT_FALSE(fs::exists(root / "notes" / "b.qnote"));
    EXPECT_TRUE(fs::is_directory(root / "notes"));
}

TEST_F(FolderFSTest, RemoveOfAPlaceholderOnly) {
    put(std::string("notes/.a.qnote.icloud"));
    auto placeholderEtag = "p" + etagOf("notes/.a.qnote.icloud");
    // Without its leading p the etag is refused, although the rest is right.
    EXPECT_EQ(thrownBy([&] { folder->remove("notes/a.qnote", placeholderEtag.substr(1)); }).code,
              Code::mismatch);
    folder->remove("notes/a.qnote", placeholderEtag);
    EXPECT_TRUE(fs::is_empty(root / "notes"));
}

TEST_F(FolderFSTest, RemoveOfAFileDeletedMidway) {
    // Installs a hook that deletes the file just before remove does. Without a precondition that
    // is success, as the file is gone either way. With an etag it is a mismatch, because what the
    // caller read was no longer there to remove.
    auto deleteMidway = [&] {
        folder->setHook([&](Moment moment) {
            if (moment == Moment::beforeRemoval) fs::remove(root / "a.qnote");
        });
    };
    put(std::string("a.qnote"));
    deleteMidway();
    EXPECT_NO_THROW(folder->remove("a.qnote", std::nullopt));

    put(std::string("a.qnote"));
    auto etag = etagOf("a.qnote");
    deleteMidway();
    EXPECT_EQ(thrownBy([&] { folder->remove("a.qnote", etag); }),
              LibraryError(Code::mismatch, "Changed since read.", "a.qnote"));
}

TEST_F(FolderFSTest, RemoveOfAFileChangedMidwayKeepsIt) {
    put(std::string("a.qnote"), "old");
    auto etag = etagOf("a.qnote");
    // The etag still matched when remove was called, so the mismatch shows that the file is
    // compared again after this moment. Without that the newer bytes would be lost.
    folder->setHook([&](Moment moment) {
        if (moment == Moment::beforeRemoval) put(std::string("a.qnote"), "newer bytes");
    });
    EXPECT_EQ(thrownBy([&] { folder->remove("a.qnote", etag); }).code, Code::mismatch);
    EXPECT_EQ(contents(root / "a.qnote"), "newer bytes");
}

// Emptied folders are removed from the deepest upwards, here b and then a. The top-level folder
// notes stays even though it is empty.
TEST_F(FolderFSTest, RemovePrunesEmptyFoldersBelowTheTopLevel) {
    put(std::string("notes/a/b/c.qnote"));
    folder->remove("notes/a/b/c.qnote", std::nullopt);
    EXPECT_FALSE(fs::exists(root / "notes" / "a"));
    EXPECT_TRUE(fs::is_directory(root / "notes"));

    // Pruning stops at the first folder that still holds something.
    put(std::string("notes/x/keep.qnote"));
    put(std::string("notes/x/y/z/gone.qnote"));
    folder->remove("notes/x/y/z/gone.qnote", std::nullopt);
    // z and y are gone; x stays because of keep.qnote.
    EXPECT_EQ(namesIn(root / "notes" / "x"), Strings{"keep.qnote"});

    put(std::string("top/only.qnote"));
    folder->remove("top/only.qnote", std::nullopt);
    EXPECT_TRUE(fs::is_directory(root / "top"));
}

TEST_F(FolderFSTest, ConflictVersionsAreLoadedAndResolvedById) {
    put(std::string("notes/a.qnote"), "current");
    auto first = cloud->addVersion(absolute("notes/a.qnote"), asBytes("one"));
    auto second = cloud->addVersion(absolute("notes/a.qnote"), asBytes("two"));
    auto versions = folder->conflictVersions("notes/a.qnote");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0], (ConflictVersion{FolderFS::versionId(first), toBytes("one")}));
    EXPECT_EQ(versions[1], (ConflictVersion{FolderFS::versionId(second), toBytes("two")}));
    EXPECT_TRUE(folder->list("")[0].hasConflicts);

    // The second id belongs to no version and is passed over without an error, while the named
    // version is deleted from disk and the other one is untouched.
    folder->resolveConflicts("notes/a.qnote", {versions[0].id, "00000000000000000000000000000000"});
    auto left = folder->conflictVersions("notes/a.qnote");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, versions[1].id);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

TEST_F(FolderFSTest, VersionIdIsTheStartOfTheSha256OfThePath) {
    // SHA-256("abc") begins ba7816bf8f01cfea414140de5dae2223.
    EXPECT_EQ(FolderFS::versionId("abc"), "ba7816bf8f01cfea414140de5dae2223");
    // 32 hex digits are the first 16 of the digest's 32 bytes, whatever the length of the path.
    EXPECT_EQ(FolderFS::versionId("/v/1").size(), 32u);
}

TEST_F(FolderFSTest, UnloadableVersionsAreLeftOut) {
    auto gone = cloud->addVersion(absolute("a.qnote"), asBytes("lost"));
    cloud->addVersion(absolute("a.qnote"), asBytes("kept"));
    // The version stays registered while its file is gone. Loading must skip it and still return
    // the one after it.
    fs::remove(gone);
    auto versions = folder->conflictVersions("a.qnote");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(toString(versions[0].data), "kept");
    EXPECT_TRUE(folder->conflictVersions("other.qnote").empty());
}

TEST_F(FolderFSTest, ResolveConflictsChecksThePathEvenWithNoIds) {
    // With no ids there is nothing to resolve, so the error for the second call can come only from
    // checking the path.
    EXPECT_NO_THROW(folder->resolveConflicts("a.qnote", {}));
    EXPECT_EQ(thrownBy([&] { folder->resolveConflicts("../a", {}); }),
              LibraryError(Code::invalidPath, "Invalid library path.", "../a"));
}

TEST_F(FolderFSTest, ResolveConflictsGoesOnAfterAFailureAndReportsIt) {
    auto failing = cloud->addVersion(absolute("a.qnote"), asBytes("one"));
    auto alreadyGone = cloud->addVersion(absolute("a.qnote"), asBytes("two"));
    auto fine = cloud->addVersion(absolute("a.qnote"), asBytes("three"));
    // The failing version is named first, so the later ones can be resolved only if the loop
    // carries on. The error is thrown at the end with the system's text for EACCES, and the
    // failing version is the one left.
    cloud->failResolving(failing, EACCES);
    fs::remove(alreadyGone);
    auto error = thrownBy([&] {
        folder->resolveConflicts("a.qnote", {FolderFS::versionId(failing), FolderFS::versionId(alreadyGone),
                                             FolderFS::versionId(fine)});
    });
    EXPECT_EQ(error, LibraryError(Code::io, std::strerror(EACCES), "a.qnote"));
    auto left = folder->conflictVersions("a.qnote");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, FolderFS::versionId(failing));
}

TEST_F(FolderFSTest, StartDownloadChecksEveryPathFirst) {
    EXPECT_EQ(thrownBy([&] {
                  // The invalid path stands between two valid ones. That no request was made, not
                  // even for a.qnote, shows that the paths are checked before the first request
                  // goes out.
                  folder->startDownload({"a.qnote", "/b", "c.qnote"});
              }),
              LibraryError(Code::invalidPath, "Invalid library path.", "/b"));
    EXPECT_TRUE(cloud->downloadRequests().empty());
    folder->startDownload({"a.qnote", "notes/c.qnote"});
    EXPECT_EQ(cloud->downloadRequests(), (Strings{absolute("a.qnote"), absolute("notes/c.qnote")}));
}

// Writers of one path take turns: each one's precondition sees the other's result.
TEST_F(FolderFSTest, ConcurrentCreatesOfOnePathLetExactlyOneWin) {
    constexpr int writers = 8;
    std::atomic<int> wins{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own FolderFS on the same root, so the turn-taking must work
            // between separate objects. If checking for absence and creating the file could
            // interleave, several writers would find nothing there and count as winners.
            FolderFS own(root, cloud);
            auto result = own.write("notes/a.qnote", asBytes(std::to_string(i)), IfMatch::absent());
            if (!result.mismatch) ++wins;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wins.load(), 1);
}
