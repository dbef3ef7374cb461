/*
 * Drives set-up, start and opening through the library's parts, and checks what they leave on
 * disk, in memory and in the watcher. Set-up either adopts the manifest found in the chosen place
 * or creates one, and then stores this device's choice in library.json; a later start reads that
 * choice, opens the folder and tries the key from the keychain. Most tests prepare those two files
 * by hand, run one step on the queue and compare the files afterwards. Pending moves and
 * encryption jobs live in the stored choice too, so their fate at set-up and start is covered as
 * well.
 */
#include "LibraryServiceFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Code = LibraryError::Code;

namespace {

using Strings = std::vector<std::string>;

// Reads from disk each time, so the checks see what was written and not the copy the open library
// holds.
json::Json manifestAt(const fs::path& folder) {
    return json::parse(files::readAll(folder / "quorin-library.json"));
}

TEST_F(LibraryPartsTest, SettingUpOnAnEmptyFolderCreatesALibrary) {
    auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    auto description = on([&] { return parts->setup.setUpLibrary("folder", chosen); });

    auto manifest = manifestAt(chosen);
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count();
    auto id = manifest["libraryId"].get<std::string>();
    auto expected = newManifest(id);
    // newManifest fills in a fixed creation time, which has to give way to the test clock's
    // milliseconds.
    expected["createdAt"] = now;
    EXPECT_EQ(manifest, expected);
    // Just the first ten characters carry the time; the rest differs from one id to the next, so
    // whole ids can't be compared.
    EXPECT_EQ(id.substr(0, 10), makeId(clock.wallNow()).substr(0, 10)) << "the id carries the set-up time";
    // Compares the bytes too, since the JSON comparison above ignores spacing and the order of
    // keys.
    EXPECT_EQ(contents(chosen / "quorin-library.json"), toString(manifestBytes(manifest)));

    ASSERT_TRUE(parts->choice.stored());
    EXPECT_EQ(parts->choice.stored()->libraryId, id);
    // For a chosen folder the bookmark is the base64 of its path; a device library is stored
    // without one.
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1},
                                        {"kind", "folder"},
                                        {"libraryId", id},
                                        {"bookmark", base64::encode(asBytes(chosen.string()))}}));
    EXPECT_EQ(description.available, true);
    EXPECT_EQ(description.configured, true);
    EXPECT_EQ(parts->open.base()->root(), chosen);
    EXPECT_NE(parts->open.watcher(), nullptr);
}

TEST_F(LibraryPartsTest, SettingUpAgainAdoptsTheLibraryAndWritesNothing) {
    auto first = on([&] { return parts->setup.setUpLibrary("device", std::nullopt); });
    auto id = parts->choice.stored()->libraryId;
    // The time of writing is kept beside the bytes because rewriting the same content would leave
    // the bytes equal.
    auto before = fs::last_write_time(deviceFolder / "quorin-library.json");
    auto bytes = contents(deviceFolder / "quorin-library.json");

    relaunch();
    // An hour later a newly made manifest would carry another creation time and id, so creating
    // instead of adopting would show.
    clock.advance(1h);
    auto second = on([&] { return parts->setup.setUpLibrary("device", std::nullopt); });
    EXPECT_EQ(parts->choice.stored()->libraryId, id);
    EXPECT_EQ(contents(deviceFolder / "quorin-library.json"), bytes);
    EXPECT_EQ(fs::last_write_time(deviceFolder / "quorin-library.json"), before);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second.displayPath, "~/Documents/Quorin Library");
}

TEST_F(LibraryPartsTest, SettingUpDropsAPendingMoveAndJobOfThePreviousChoice) {
    auto id = plainDeviceLibrary();
    putStored({{"v", 1},
               {"kind", "device"},
               {"libraryId", id},
               {"move", {{"kind", "icloud"}}},
               {"encryptionJob", "decrypt"}});
    on([&] { parts->setup.start(); });
    on([&] { parts->setup.setUpLibrary("device", std::nullopt); });
    // The stored file is compared whole, so a "move" or "encryptionJob" key left over would fail
    // here.
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1}, {"kind", "device"}, {"libraryId", id}}));
}

TEST_F(LibraryPartsTest, AFailedSetUpLeavesThePreviousChoiceOpen) {
    auto id = plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    // Kept to compare identity at the end: the very same folder object must still be open, not a
    // new one on the same path.
    auto base = parts->open.base();
    auto storedBefore = contents(storedFile());

    // A file stands where the chosen folder's library folder would be made.
    auto chosen = temp / "chosen";
    // A folder that already holds something doesn't become the library itself, as an empty one
    // does; the library goes into a "Quorin Library" folder inside it.
    fs::create_directories(chosen);
    std::ofstream(chosen / "notes.txt") << "x";
    std::ofstream(chosen / "Quorin Library") << "a file";
    EXPECT_THROW(on([&] { parts->setup.setUpLibrary("folder", chosen); }), std::system_error);
    // The error's path field carries the reason here, not a file path.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->setup.setUpLibrary("icloud", std::nullopt); }); }).path,
              "signed_out");

    EXPECT_EQ(contents(storedFile()), storedBefore);
    EXPECT_EQ(parts->choice.stored()->libraryId, id);
    EXPECT_EQ(parts->open.base(), base);
}

TEST_F(LibraryPartsTest, AManifestStillInTheCloudIsWaitedFor) {
    fs::create_directories(deviceFolder);
    // With the placeholder alone in the folder, set-up must wait; treating the place as empty
    // would create a second library beside the one arriving.
    std::ofstream(deviceFolder / ".quorin-library.json.icloud") << "placeholder";
    sleeper.setHook([&](std::size_t pause) {
        // Pauses are numbered from 0, so the manifest arrives during the sixth, which gives the
        // six pauses of 250 ms expected below.
        if (pause == 5) {
            putManifest(deviceFolder, newManifest("arrivedLibrary"));
            fs::remove(deviceFolder / ".quorin-library.json.icloud");
        }
    });
    on([&] { parts->setup.setUpLibrary("device", std::nullopt); });
    EXPECT_EQ(parts->choice.stored()->libraryId, "arrivedLibrary");
    EXPECT_EQ(sleeper.pauses(), std::vector<std::chrono::nanoseconds>(6, 250ms));
    auto manifestPath = (deviceFolder / "quorin-library.json").string();
    auto downloads = cloud->downloadRequests();
    EXPECT_GE(std::ranges::count(downloads, manifestPath), 6)
        << "a download is asked for while it is missing";
}

TEST_F(LibraryPartsTest, AManifestThatNeverArrivesEndsTheSetUp) {
    fs::create_directories(deviceFolder);
    std::ofstream(deviceFolder / "quorin-library.json") << "stale bytes";
    // The file exists, but its cloud status says that its content is not here yet, and the status
    // decides over the bytes on disk.
    cloud->setStatus((deviceFolder / "quorin-library.json").string(), {false, false, true});
    EXPECT_EQ(thrownBy([&] { on([&] { parts->setup.setUpLibrary("device", std::nullopt); }); }),
              LibraryError(Code::notDownloaded,
                           "The library in that place is still downloading. Try again in a moment."));
    // Forty pauses of 250 ms make ten seconds of waiting before set-up gives up; the recording
    // sleeper returns at once, so the test doesn't take that long.
    EXPECT_EQ(sleeper.pauses(), std::vector<std::chrono::nanoseconds>(40, 250ms));
    EXPECT_EQ(parts->choice.stored(), std::nullopt);
    // The old bytes are neither read as a manifest nor written over, and no choice is stored.
    EXPECT_EQ(contents(deviceFolder / "quorin-library.json"), "stale bytes");
}

TEST_F(LibraryPartsTest, TwoDevicesCreatingAtOnceEndWithOneLibrary) {
    auto shared = temp / "shared";
    FolderFS folder(shared, cloud);
    // The other device's manifest lands between this device's checks and its write: the
    // reads of the manifest come first, then the write.
    int resolved = 0;
    // The count rises only at resolved moments, and == 3 makes the other manifest land once. The
    // number depends on how many times adoptOrCreateLibrary resolves a path before it writes, so a
    // change in its reads must be matched here and in the next test.
    folder.setHook([&](FolderFS::Moment moment) {
        if (moment == FolderFS::Moment::resolved && ++resolved == 3)
            putManifest(shared, newManifest("otherDevicesLibrary"));
    });
    auto id = on([&] { return adoptOrCreateLibrary(folder, clock, sleeper); });
    // The loser of the race takes the id that is on disk, not the one it was about to write.
    EXPECT_EQ(id, "otherDevicesLibrary");
    EXPECT_EQ(manifestAt(shared)["libraryId"], "otherDevicesLibrary");
}

TEST_F(LibraryPartsTest, AnUnreadableManifestThatAppearedMeanwhileFailsTheSetUp) {
    auto shared = temp / "shared";
    FolderFS folder(shared, cloud);
    int resolved = 0;
    folder.setHook([&](FolderFS::Moment moment) {
        if (moment == FolderFS::Moment::resolved && ++resolved == 3) {
            // Nothing has created the shared folder up to this point, so the hook must do it
            // before writing half a manifest.
            fs::create_directories(shared);
            std::ofstream(shared / "quorin-library.json") << "{\"half\":";
        }
    });
    EXPECT_EQ(thrownBy([&] { on([&] { adoptOrCreateLibrary(folder, clock, sleeper); }); }),
              LibraryError(Code::unreadable, "The library file in that folder can't be read yet."));
}

TEST_F(LibraryPartsTest, AManifestThatDoesNotDecodeIsNotReplaced) {
    fs::create_directories(deviceFolder);
    // Valid JSON that is no library manifest: set-up reports it as unreadable and must not mistake
    // the folder for a free one.
    std::ofstream(deviceFolder / "quorin-library.json") << R"({"format":"other"})";
    EXPECT_EQ(thrownBy([&] { on([&] { parts->setup.setUpLibrary("device", std::nullopt); }); }).code,
              Code::unreadable);
    EXPECT_EQ(contents(deviceFolder / "quorin-library.json"), R"({"format":"other"})");
}

TEST_F(LibraryPartsTest, TheStoredIdFollowsTheManifest) {
    auto id = plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    // Each library id has its own journal file, so the journal is asked for again once the id has
    // changed.
    auto* oldJournal = on([&] { return &parts->choice.journal(); });
    EXPECT_EQ(oldJournal->url(), journalPath(data, id));

    putManifest(deviceFolder, newManifest("anotherLibrary"));
    // Opening reads the manifest afresh and carries its id into the choice, both in memory and in
    // library.json.
    on([&] { parts->open.openLibrary(); });
    EXPECT_EQ(parts->choice.stored()->libraryId, "anotherLibrary");
    EXPECT_EQ(storedJson()["libraryId"], "anotherLibrary");
    EXPECT_EQ(on([&] { return parts->choice.journal().url(); }), journalPath(data, "anotherLibrary"));
}

TEST_F(LibraryPartsTest, OpeningCleansOldTemporaryFiles) {
    plainDeviceLibrary();
    fs::create_directories(deviceFolder / ".quorin-tmp");
    std::ofstream(deviceFolder / ".quorin-tmp" / "old") << "x";
    std::ofstream(deviceFolder / ".quorin-tmp" / "new") << "x";
    fs::last_write_time(deviceFolder / ".quorin-tmp" / "old", fs::file_time_type::clock::now() - 2h);
    // File times come from the system's clock, so the manual clock is set to it; otherwise the two
    // files' ages would be measured against an unrelated time.
    clock.setWall(std::chrono::system_clock::now());
    on([&] { parts->setup.start(); });
    EXPECT_FALSE(fs::exists(deviceFolder / ".quorin-tmp" / "old"));
    EXPECT_TRUE(fs::exists(deviceFolder / ".quorin-tmp" / "new"));
}

TEST_F(LibraryPartsTest, APlainManifestOpensPlainWhateverTheKeychainHolds) {
    auto id = plainDeviceLibrary();
    storeKey(id, LibraryCrypto::randomBytes(32));
    on([&] { parts->setup.start(); });
    EXPECT_EQ(parts->open.header(), std::nullopt);
    EXPECT_EQ(parts->open.enc(), nullptr);
    // Without a header the plain folder itself is handed out, with no encrypting layer around it.
    EXPECT_EQ(on([&] { return parts->open.requireFS(); }), parts->open.base());
}

TEST_F(LibraryPartsTest, AKeyThatFailsTheKeyCheckLeavesTheLibraryLocked) {
    auto library = protectedDeviceLibrary("secret", false);
    // The random key has the right length, so only the check against the manifest's header can
    // turn it down.
    storeKey(library.id, LibraryCrypto::randomBytes(32));
    on([&] { parts->setup.start(); });
    EXPECT_TRUE(parts->open.header());
    EXPECT_EQ(parts->open.enc(), nullptr);
    EXPECT_EQ(on([&] { return parts->open.rememberedKey(); }), std::nullopt);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->open.requireFS(); }); }),
              LibraryError(Code::locked, "The library is encrypted: enter its passphrase."));
    auto description = on([&] { return parts->open.libraryDescriptionForPage(); });
    EXPECT_EQ(description.encrypted, true);
    EXPECT_EQ(description.locked, true);
    // Locked is not the same as out of reach: the folder and its manifest can still be read.
    EXPECT_EQ(description.available, true);
}

TEST_F(LibraryPartsTest, RememberedKeyNeedsThirtyTwoBytesThatPassTheCheck) {
    auto library = protectedDeviceLibrary("secret", false);
    on([&] { parts->setup.start(); });
    // The rows are the right key, the same key one byte short at 31, text that is not base64, and
    // the right key with a line break, which strict decoding refuses.
    const std::pair<std::string, bool> items[] = {
        {base64::encode(library.key), true},
        {base64::encode(ByteView(library.key).first(31)), false},
        {"not base64", false},
        {base64::encode(library.key) + "\n", false},
    };
    for (const auto& [text, found] : items) {
        // Written directly, since storeKey would encode the text once more. The library was
        // started only once, so rememberedKey must look into the keychain on each call.
        keychain.write(std::string(keyService), library.id, asBytes(text));
        EXPECT_EQ(on([&] { return parts->open.rememberedKey(); }).has_value(), found) << text;
    }
}

TEST_F(LibraryPartsTest, RequireFSRefusesWithoutAReachableLibrary) {
    EXPECT_EQ(thrownBy([&] { on([&] { parts->open.requireFS(); }); }),
              LibraryError(Code::notSetUp, "No library has been set up on this device."));

    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    fs::rename(deviceFolder, temp / "unplugged");
    // Closing drops the open state, so the next requireFS has to look for the library again and
    // finds its folder gone.
    on([&] { parts->open.closeLibrary(); });
    EXPECT_EQ(thrownBy([&] { on([&] { parts->open.requireFS(); }); }),
              LibraryError(Code::unavailable, "The library can't be reached right now."));
    EXPECT_NE(parts->open.base(), nullptr) << "the folder is located, its manifest is not there";

    fs::rename(temp / "unplugged", deviceFolder);
    EXPECT_EQ(on([&] { return parts->open.requireFS(); }), parts->open.base())
        << "every call tries the whole open again";
}

TEST_F(LibraryPartsTest, CloudLibrariesAreStoredWithoutAFolder) {
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    auto description = on([&] { return parts->setup.useCloudLibrary("gdrive", "drive_Library-1"); });
    EXPECT_EQ(description.kind, "gdrive");
    EXPECT_EQ(description.displayPath, "Google Drive");
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1}, {"kind", "gdrive"}, {"libraryId", "drive_Library-1"}}));
    EXPECT_EQ(parts->open.base(), nullptr);
    EXPECT_EQ(parts->open.watcher(), nullptr);

    // The first two kinds are not cloud kinds; the other rows have a valid kind but an id with a
    // dot, an empty id, and one of 65 characters. Hyphens and underscores are fine, as the id
    // accepted above shows.
    const std::pair<std::string, std::string> refused[] = {
        {"folder", "library"},
        {"device", "library"},
        {"dropbox", "my.library"},
        {"dropbox", ""},
        {"dropbox", std::string(65, 'a')},
    };
    for (const auto& [kind, id] : refused)
        EXPECT_EQ(thrownBy([&] { on([&] { parts->setup.useCloudLibrary(kind, id); }); }),
                  LibraryError(Code::invalidArgument, "Not a cloud library."))
            << kind << " " << id;
    EXPECT_EQ(storedJson()["kind"], "gdrive");
}

TEST_F(LibraryPartsTest, AnEncryptJobWithoutAHeaderIsDroppedAtStart) {
    auto id = plainDeviceLibrary();
    // The manifest has no encryption header, so there is no key to seal files with, and the job
    // could not be carried out on any later start either.
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", id}, {"encryptionJob", "encrypt"}});
    on([&] { parts->setup.start(); });
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1}, {"kind", "device"}, {"libraryId", id}}));
}

TEST_F(LibraryPartsTest, AJobOfALockedLibraryWaitsForTheKey) {
    auto library = protectedDeviceLibrary("secret", false);
    // Replaces the choice the helper stored, adding the job. Dropping it at a locked start would
    // leave files sealed for good, so it stays until the key is there.
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", library.id}, {"encryptionJob", "decrypt"}});
    on([&] { parts->setup.start(); });
    EXPECT_EQ(storedJson()["encryptionJob"], "decrypt");
}

TEST_F(LibraryPartsTest, ChangesReachThePagesAndAChangedManifestIsTakenIn) {
    auto library = protectedDeviceLibrary("secret", true);
    std::vector<LibraryChanges> reports;
    // The parts were made in the fixture's constructor, before this assignment, so the hook takes
    // effect only because it is looked up when a report is made.
    onChanges = [&](const LibraryChanges& changes) { reports.push_back(changes); };
    on([&] { parts->setup.start(); });
    runWatcher();
    ASSERT_NE(parts->open.enc(), nullptr);
    auto encryptedWatcher = parts->open.watcher();

    // Another device removes the passphrase.
    putManifest(deviceFolder, newManifest(library.id));
    on([&] { parts->open.watcher()->scan(); });
    EXPECT_EQ(parts->open.header(), std::nullopt);
    EXPECT_EQ(parts->open.enc(), nullptr);
    EXPECT_NE(parts->open.watcher(), encryptedWatcher) << "the listing rules changed with the header";
    // Replacing the watcher in the middle of its own report must neither lose that report nor send
    // it twice.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (LibraryChanges{{"quorin-library.json", LibraryWatcher::Change::Kind::changed}}));

    // A change that leaves the header as it was keeps the watcher.
    runWatcher();
    auto plainWatcher = parts->open.watcher();
    auto manifest = newManifest(library.id);
    // A key outside the encryption header shows that the new manifest is taken in even when the
    // watcher can stay, and the pages are told all the same.
    manifest["note"] = "touched";
    putManifest(deviceFolder, manifest);
    on([&] { parts->open.watcher()->scan(); });
    EXPECT_EQ(parts->open.watcher(), plainWatcher);
    EXPECT_EQ((*parts->open.manifest())["note"], "touched");
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(LibraryPartsTest, ALockedLibraryIsWatchedThroughItsManifestOnly) {
    protectedDeviceLibrary("secret", false);
    on([&] { parts->setup.start(); });
    std::ofstream(deviceFolder / "loose.txt") << "x";
    // The paths of the watcher's listing, as a scan leaves them.
    auto watched = [&] {
        // Scan and listing are read in one visit to the queue, so nothing else on it can change
        // the listing between them.
        return on([&] {
            parts->open.watcher()->scan();
            Strings paths;
            for (const auto& [path, known] : parts->open.watcher()->state())
                paths.push_back(path);
            return paths;
        });
    };
    EXPECT_EQ(watched(), Strings{"quorin-library.json"});

    fs::remove(deviceFolder / "quorin-library.json");
    // With the manifest gone the listing is empty; it doesn't fall back to the folder's other
    // files, such as loose.txt.
    EXPECT_TRUE(watched().empty());
}

TEST_F(LibraryPartsTest, TheWatcherWatchesTheFoldersOfADeviceLibraryOnly) {
    plainDeviceLibrary();
    fs::create_directories(deviceFolder / "notes");
    on([&] { parts->setup.start(); });
    runWatcher();
    auto watched = on([&] { return folders.watchedFolders(); });
    // The library's root and each folder below it are watched one by one.
    EXPECT_EQ(watched, (Strings{deviceFolder.string(), (deviceFolder / "notes").string()}));

    auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    on([&] { parts->setup.setUpLibrary("folder", chosen); });
    // The new watcher gets its turn on the run loop first; without this the empty list would only
    // show that it had not begun.
    runWatcher();
    EXPECT_TRUE(on([&] { return folders.watchedFolders(); }).empty());
}

} // namespace
