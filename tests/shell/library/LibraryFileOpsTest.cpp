/*
 * Runs the library's file operations against a real folder: reading, writing, listing, removal,
 * manifest updates, downloads and conflict versions. Tests often change that folder directly,
 * playing another program or device, and then check how the service reacts. Several views have to
 * agree after a change: the files on disk, the etags the watcher knows, and the manifest and
 * header held by the open library. Errors are compared by code and often by message too, because
 * the order in which checks run decides which error a caller sees.
 */
#include "LibraryServiceFixture.hpp"

#include "shell/library/EncryptedFS.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

using Strings = std::vector<std::string>;

// Each test begins with a plain library in deviceFolder, set up and started, with the watcher
// running. Tests that need another state close, forget or relaunch it themselves.
class LibraryFileOpsTest : public LibraryPartsTest {
  protected:
    LibraryFileOpsTest() {
        id = plainDeviceLibrary();
        on([&] { parts->setup.start(); });
        runWatcher();
    }

    // Without an ifMatch the write replaces whatever is there; with an etag it goes through only
    // if the file still has that etag.
    WriteResult write(const std::string& path, std::string_view text,
                      const IfMatch& ifMatch = IfMatch::none()) {
        return on([&] { return parts->files.writeFile(path, asBytes(text), ifMatch); });
    }
    // An empty result becomes a marker text, so a failed comparison stays readable and nothing
    // empty is dereferenced.
    std::string read(const std::string& path) {
        auto result = on([&] { return parts->files.readFile(path); });
        return result ? toString(result->data) : "<not downloaded>";
    }
    Strings listed(const std::string& folder) {
        Strings out;
        for (const auto& record : on([&] { return parts->files.listEntries(folder); }))
            out.push_back(record.path);
        return out;
    }
    // The entry is copied out inside the call, so no reference into the watcher's state escapes
    // it. The watcher pointer is used unchecked, so a library must be open. An empty result means
    // that the watcher has no record of the path.
    std::optional<LibraryWatcher::Known> known(const std::string& path) {
        return on([&]() -> std::optional<LibraryWatcher::Known> {
            auto& state = parts->open.watcher()->state();
            auto found = state.find(path);
            if (found == state.end()) return std::nullopt;
            return found->second;
        });
    }

    std::string id;
};

TEST_F(LibraryFileOpsTest, WritesReadsListsAndRemoves) {
    auto written = write("notes/a.qnote", "first");
    EXPECT_FALSE(written.mismatch);
    EXPECT_EQ(contents(deviceFolder / "notes" / "a.qnote"), "first");
    EXPECT_EQ(read("notes/a.qnote"), "first");
    EXPECT_EQ(on([&] { return parts->files.readFile("notes/a.qnote"); })->etag, written.etag);

    write("notes/b.qnote", "second");
    write("index.qindex", "index");
    // The empty folder name lists the whole library with its subfolders, manifest included, in
    // path order and not in the order of writing.
    EXPECT_EQ(listed(""), (Strings{"index.qindex", "notes/a.qnote", "notes/b.qnote", "quorin-library.json"}));
    EXPECT_EQ(listed("notes"), (Strings{"notes/a.qnote", "notes/b.qnote"}));

    auto records = on([&] { return parts->files.listEntries("notes"); });
    auto stat = FolderFS::fileStat((deviceFolder / "notes" / "a.qnote").string());
    // The size is the 5 bytes of "first". The time is nanoseconds divided by a million in floating
    // point, so fractions of a millisecond are kept.
    EXPECT_EQ(records[0], (LibraryEntry{.path = "notes/a.qnote",
                                        .size = 5,
                                        .mtimeMs = static_cast<double>(stat->mtimeNs) / 1'000'000,
                                        .etag = written.etag,
                                        .downloaded = true,
                                        .hasConflicts = false}));

    // A stale etag is handled in two ways: a write returns a mismatch along with the etag now on
    // disk, while a removal throws.
    auto stale = write("notes/a.qnote", "late", IfMatch::etag("stale"));
    EXPECT_TRUE(stale.mismatch);
    EXPECT_EQ(stale.etag, written.etag);
    EXPECT_EQ(read("notes/a.qnote"), "first");

    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.removeFile("notes/a.qnote", "stale"); }); }).code,
              Code::mismatch);
    on([&] { parts->files.removeFile("notes/a.qnote", written.etag); });
    EXPECT_FALSE(fs::exists(deviceFolder / "notes" / "a.qnote"));
}

TEST_F(LibraryFileOpsTest, TheServicesOwnChangesAreNotReportedByTheWatcher) {
    std::vector<LibraryChanges> reports;
    onChanges = [&](const LibraryChanges& changes) { reports.push_back(changes); };

    auto written = write("notes/a.qnote", "mine");
    // The write itself records the new etag as known, so the scan finds no difference. Without
    // that record the service's own write would come back as an outside change.
    EXPECT_EQ(known("notes/a.qnote"), (LibraryWatcher::Known{written.etag, true}));
    on([&] { parts->open.watcher()->scan(); });
    EXPECT_TRUE(reports.empty());

    on([&] { parts->files.removeFile("notes/a.qnote", std::nullopt); });
    // Removal has to drop the record for the same reason: a path still known but gone from disk
    // would look like an outside deletion.
    EXPECT_EQ(known("notes/a.qnote"), std::nullopt);
    on([&] { parts->open.watcher()->scan(); });
    EXPECT_TRUE(reports.empty());
}

TEST_F(LibraryFileOpsTest, AMismatchedWriteLeavesTheOutsideChangeToBeReported) {
    auto written = write("notes/a.qnote", "mine");
    std::vector<LibraryChanges> reports;
    onChanges = [&](const LibraryChanges& changes) { reports.push_back(changes); };

    // The temporary stream closes at the end of this statement, so the new bytes are on disk
    // before the next write is tried.
    std::ofstream(deviceFolder / "notes" / "a.qnote") << "another program's";
    EXPECT_TRUE(write("notes/a.qnote", "mine again", IfMatch::etag(written.etag)).mismatch);
    // The refused write must leave the old etag as known. If it recorded the one it found on disk,
    // the scan would see no difference and the other program's change would never be reported.
    EXPECT_EQ(known("notes/a.qnote"), (LibraryWatcher::Known{written.etag, true}));
    on([&] { parts->open.watcher()->scan(); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (LibraryChanges{{"notes/a.qnote", LibraryWatcher::Change::Kind::changed}}));
}

TEST_F(LibraryFileOpsTest, WritesAndRemovalsRunInsideAnActivity) {
    std::vector<bool> presentAtEvents;
    // The hook runs at each begin and end, and notes whether the file exists at that moment.
    activity.setHook([&](const std::string&) {
        presentAtEvents.push_back(fs::exists(deviceFolder / "notes" / "a.qnote"));
    });
    write("notes/a.qnote", "x");
    on([&] { parts->files.removeFile("notes/a.qnote", std::nullopt); });
    EXPECT_EQ(activity.events(), (Strings{"begin quorin-library-write", "end quorin-library-write",
                                          "begin quorin-library-write", "end quorin-library-write"}));
    // The write finds the file absent at its begin and present at its end; the removal sees the
    // reverse. Both changes therefore happen inside their activity.
    EXPECT_EQ(presentAtEvents, (std::vector<bool>{false, true, true, false}));

    // A write that fails still ends its activity.
    fs::create_directories(deviceFolder / "notes" / "folder.qnote");
    // A folder stands where the file should go, so the write throws. Its begin and end still bring
    // the four earlier events to six.
    EXPECT_THROW(write("notes/folder.qnote", "x"), LibraryError);
    EXPECT_EQ(activity.active(), 0u);
    EXPECT_EQ(activity.events().size(), 6u);
}

TEST_F(LibraryFileOpsTest, WritingIntoAFolderThatWentAwayDoesNotRecreateIt) {
    write("notes/a.qnote", "before");
    // Takes the root away while the library stays open, as unplugging a disk would. A write that
    // created missing parent folders would bring a nearly empty library back at the old path.
    fs::rename(deviceFolder, temp / "unplugged");
    EXPECT_EQ(thrownBy([&] { write("notes/a.qnote", "after"); }),
              LibraryError(Code::unavailable, "The library can't be reached right now."));
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.setPassphrase("secret"); }); }).code,
              Code::unavailable);
    EXPECT_FALSE(fs::exists(deviceFolder));
    // The two events are the begin and end of the first write.
    EXPECT_EQ(activity.events().size(), 2u) << "no activity is begun for a write that can't happen";
}

TEST_F(LibraryFileOpsTest, UpdatingTheManifestWritesItAndTakesItIn) {
    on([&] {
        parts->files.updateManifest([](json::Json manifest) {
            manifest["note"] = "added";
            return manifest;
        });
    });
    auto onDisk = json::parse(files::readAll(deviceFolder / "quorin-library.json"));
    EXPECT_EQ(onDisk["note"], "added");
    EXPECT_EQ(*parts->open.manifest(), onDisk);
    // The open library's manifest etag and the watcher's record must both match the file just
    // written, or the update could later be taken for an outside change.
    auto etag = makeEtag(*FolderFS::fileStat((deviceFolder / "quorin-library.json").string()));
    EXPECT_EQ(parts->open.manifestEtag(), etag);
    EXPECT_EQ(known("quorin-library.json"), (LibraryWatcher::Known{etag, true}));
}

TEST_F(LibraryFileOpsTest, UpdatingAManifestThatKeepsChangingGivesUpAfterFiveTries) {
    int writes = 0;
    bool readDone = false;
    // Only a resolved moment that follows a betweenReads one triggers the rewrite. This places the
    // change after the manifest was read, so the etag that the update relies on is already out of
    // date when it writes.
    parts->open.base()->setHook([&](FolderFS::Moment moment) {
        if (moment == FolderFS::Moment::betweenReads) readDone = true;
        if (moment == FolderFS::Moment::resolved && readDone) {
            // Another device rewrites the manifest between this read and this write.
            ++writes;
            // Cleared so that one read leads to one rewrite at most; the count of rewrites then
            // equals the count of tries.
            readDone = false;
            auto manifest = newManifest(id);
            manifest["round"] = writes;
            putManifest(deviceFolder, manifest);
        }
    });
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.updateManifest([](json::Json m) { return m; }); }); }),
              LibraryError(Code::busy, "The library file kept changing; try again."));
    EXPECT_EQ(writes, 5);
}

TEST_F(LibraryFileOpsTest, UpdatingAManifestThatCantBeReadFails) {
    // Broken JSON, a missing manifest and one that is still in the cloud all give this same error.
    const LibraryError unreadable(Code::unreadable, "The library file can't be read right now.");
    std::ofstream(deviceFolder / "quorin-library.json") << "{";
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.updateManifest([](json::Json m) { return m; }); }); }),
              unreadable);

    fs::remove(deviceFolder / "quorin-library.json");
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.updateManifest([](json::Json m) { return m; }); }); }),
              unreadable);

    // iCloud leaves a dot-prefixed .icloud file in place of one whose bytes are not on this
    // device. The update still fails, but it also asks for the download, so a later try can
    // succeed.
    std::ofstream(deviceFolder / ".quorin-library.json.icloud") << "placeholder";
    // Forgets earlier requests, so that the last check counts only what this update asks for.
    cloud->clearRecords();
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.updateManifest([](json::Json m) { return m; }); }); }),
              unreadable);
    EXPECT_FALSE(cloud->downloadRequests().empty());
}

TEST_F(LibraryFileOpsTest, UpdatingTheManifestNeedsAnOpenFolder) {
    on([&] { parts->open.closeLibrary(); });
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.updateManifest([](json::Json m) { return m; }); }); }),
              LibraryError(Code::unavailable, "The library can't be reached right now."));
}

TEST_F(LibraryFileOpsTest, WritingTheManifestSwitchesTheHeaderAtOnce) {
    auto made = LibraryCrypto::makeHeader("secret", testIterations);
    // The manifest goes through the ordinary file write, yet its new header is in force by the
    // time the write returns: requireFS reports locked at once, without a scan or a reopening.
    write("quorin-library.json", toString(manifestBytes(newManifest(id, headerDictionary(made.header)))));
    EXPECT_EQ(parts->open.header(), made.header);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->open.requireFS(); }); }).code, Code::locked);

    // The library is locked now: its manifest is still written through the folder.
    EXPECT_EQ(thrownBy([&] { write("quorin-library.json", toString(manifestBytes(newManifest(id)))); }).code,
              Code::locked);
    on([&] {
        parts->open.base()->write("quorin-library.json", manifestBytes(newManifest(id)), IfMatch::none());
    });
    // The write through base goes beneath the file operations, so the library is opened again to
    // take in the manifest without a header.
    on([&] { parts->open.openLibrary(); });
    EXPECT_EQ(parts->open.header(), std::nullopt);
}

TEST_F(LibraryFileOpsTest, ChecksComeInTheirOrder) {
    const LibraryError locked(Code::locked, "The library is encrypted: enter its passphrase.");
    const LibraryError badPath(Code::invalidPath, "Invalid library path.");
    // The relaunched library starts out locked. Giving a bad path as well makes two checks fail at
    // once, and the error that comes back shows which of them runs first.
    protectedDeviceLibrary("secret", false);
    relaunch();
    on([&] { parts->setup.start(); });

    // The file system first, then the path.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.readFile("../x"); }); }), locked);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.listEntries("/x"); }); }), locked);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.fileConflictVersions("../x"); }); }), locked);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.resolveFileConflicts("../x", {}); }); }), locked);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.startFileDownloads({json::Json(3)}); }); }), locked);
    // The path first, then the file system.
    EXPECT_EQ(thrownBy([&] { write("../x", "x"); }), badPath);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.removeFile("../x", std::nullopt); }); }), badPath);
    // The ban on removing the manifest belongs to the path check, so it also comes before the
    // lock.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.removeFile("quorin-library.json", std::nullopt); }); }),
              LibraryError(Code::invalidPath, "The library file can't be removed.", "quorin-library.json"));
    // With a valid path the same call gets as far as the second check.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.removeFile("notes/a.qnote", std::nullopt); }); }), locked);
}

TEST_F(LibraryFileOpsTest, TheManifestCantBeRemovedEvenWithoutALibrary) {
    on([&] { parts->setup.forgetLibrary(); });
    // The path rule needs no library and answers as it does with one; reading does need one and
    // fails with notSetUp.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.removeFile("quorin-library.json", std::nullopt); }); }),
              LibraryError(Code::invalidPath, "The library file can't be removed.", "quorin-library.json"));
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.readFile("notes/a.qnote"); }); }).code, Code::notSetUp);
}

TEST_F(LibraryFileOpsTest, DownloadsAreAskedForOnlyWhenEveryPathIsValid) {
    cloud->clearRecords();
    // The first path is valid and the second is not. Validating and requesting one path at a time
    // would already have asked for the first, so the whole list has to be checked beforehand.
    EXPECT_EQ(thrownBy([&] {
                  on([&] { parts->files.startFileDownloads({json::Json("notes/a.qnote"), json::Json(7)}); });
              }),
              LibraryError(Code::invalidPath, "Invalid library path."));
    EXPECT_EQ(
        thrownBy([&] {
            on([&] { parts->files.startFileDownloads({json::Json("notes/a.qnote"), json::Json("../b")}); });
        }),
        LibraryError(Code::invalidPath, "Invalid library path."));
    EXPECT_TRUE(cloud->downloadRequests().empty());

    std::ofstream(deviceFolder / ".b.qnote.icloud") << "placeholder";
    std::ofstream(deviceFolder / ".a.qnote.icloud") << "placeholder";
    on([&] { parts->files.startFileDownloads({json::Json("b.qnote"), json::Json("a.qnote")}); });
    // Requests follow the order given, b before a, and name the real files rather than their
    // placeholders.
    EXPECT_EQ(cloud->downloadRequests(),
              (Strings{(deviceFolder / "b.qnote").string(), (deviceFolder / "a.qnote").string()}));
}

TEST_F(LibraryFileOpsTest, AFileStillInTheCloudReadsAsNothing) {
    std::ofstream(deviceFolder / ".a.qnote.icloud") << "placeholder";
    // A file not yet downloaded is no error here, so callers must test the result before using its
    // data.
    EXPECT_EQ(on([&] { return parts->files.readFile("a.qnote"); }), std::nullopt);
}

TEST_F(LibraryFileOpsTest, ConflictVersionsAreListedAndResolved) {
    write("notes/a.qnote", "mine");
    cloud->addVersion((deviceFolder / "notes" / "a.qnote").string(), asBytes("theirs"));
    auto versions = on([&] { return parts->files.fileConflictVersions("notes/a.qnote"); });
    // Only the conflicting version is listed; the current content, "mine", is not among them.
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].data, toBytes("theirs"));
    // Versions are resolved by the ids that the listing returned; naming the only one leaves no
    // conflict.
    on([&] { parts->files.resolveFileConflicts("notes/a.qnote", {versions[0].id}); });
    EXPECT_TRUE(on([&] { return parts->files.fileConflictVersions("notes/a.qnote"); }).empty());
}

} // namespace
