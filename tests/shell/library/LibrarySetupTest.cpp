#include "LibraryServiceFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Code = LibraryError::Code;

namespace {

using Strings = std::vector<std::string>;

json::Json manifestAt(const fs::path& folder) {
    return json::parse(files::readAll(folder / "quorin-library.json"));
}

TEST_F(LibraryServiceTest, SettingUpOnAnEmptyFolderCreatesALibrary) {
    auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    auto description = on([&] { return service->setUpLibrary("folder", chosen); });

    auto manifest = manifestAt(chosen);
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count();
    auto id = manifest["libraryId"].get<std::string>();
    auto expected = newManifest(id);
    expected["createdAt"] = now;
    EXPECT_EQ(manifest, expected);
    EXPECT_EQ(id.substr(0, 10), makeId(clock.wallNow()).substr(0, 10)) << "the id carries the set-up time";
    EXPECT_EQ(contents(chosen / "quorin-library.json"), toString(manifestBytes(manifest)));

    ASSERT_TRUE(service->stored());
    EXPECT_EQ(service->stored()->libraryId, id);
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1},
                                        {"kind", "folder"},
                                        {"libraryId", id},
                                        {"bookmark", base64::encode(asBytes(chosen.string()))}}));
    EXPECT_EQ(description["available"], true);
    EXPECT_EQ(description["configured"], true);
    EXPECT_EQ(service->base()->root(), chosen);
    EXPECT_NE(service->watcher(), nullptr);
}

TEST_F(LibraryServiceTest, SettingUpAgainAdoptsTheLibraryAndWritesNothing) {
    auto first = on([&] { return service->setUpLibrary("device", std::nullopt); });
    auto id = service->stored()->libraryId;
    auto before = fs::last_write_time(deviceFolder / "quorin-library.json");
    auto bytes = contents(deviceFolder / "quorin-library.json");

    relaunch();
    clock.advance(1h);
    auto second = on([&] { return service->setUpLibrary("device", std::nullopt); });
    EXPECT_EQ(service->stored()->libraryId, id);
    EXPECT_EQ(contents(deviceFolder / "quorin-library.json"), bytes);
    EXPECT_EQ(fs::last_write_time(deviceFolder / "quorin-library.json"), before);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second["displayPath"], "~/Documents/Quorin Library");
}

TEST_F(LibraryServiceTest, SettingUpDropsAPendingMoveAndJobOfThePreviousChoice) {
    auto id = plainDeviceLibrary();
    putStored({{"v", 1},
               {"kind", "device"},
               {"libraryId", id},
               {"move", {{"kind", "icloud"}}},
               {"encryptionJob", "decrypt"}});
    on([&] { service->start(); });
    on([&] { service->setUpLibrary("device", std::nullopt); });
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1}, {"kind", "device"}, {"libraryId", id}}));
}

TEST_F(LibraryServiceTest, AFailedSetUpLeavesThePreviousChoiceOpen) {
    auto id = plainDeviceLibrary();
    on([&] { service->start(); });
    auto base = service->base();
    auto storedBefore = contents(storedFile());

    // A file stands where the chosen folder's library folder would be made.
    auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    std::ofstream(chosen / "notes.txt") << "x";
    std::ofstream(chosen / "Quorin Library") << "a file";
    EXPECT_THROW(on([&] { service->setUpLibrary("folder", chosen); }), std::system_error);
    EXPECT_EQ(thrownBy([&] { on([&] { service->setUpLibrary("icloud", std::nullopt); }); }).path,
              "signed_out");

    EXPECT_EQ(contents(storedFile()), storedBefore);
    EXPECT_EQ(service->stored()->libraryId, id);
    EXPECT_EQ(service->base(), base);
}

TEST_F(LibraryServiceTest, AManifestStillInTheCloudIsWaitedFor) {
    fs::create_directories(deviceFolder);
    std::ofstream(deviceFolder / ".quorin-library.json.icloud") << "placeholder";
    sleeper.setHook([&](std::size_t pause) {
        if (pause == 5) {
            putManifest(deviceFolder, newManifest("arrivedLibrary"));
            fs::remove(deviceFolder / ".quorin-library.json.icloud");
        }
    });
    on([&] { service->setUpLibrary("device", std::nullopt); });
    EXPECT_EQ(service->stored()->libraryId, "arrivedLibrary");
    EXPECT_EQ(sleeper.pauses(), std::vector<std::chrono::nanoseconds>(6, 250ms));
    auto manifestPath = (deviceFolder / "quorin-library.json").string();
    auto downloads = cloud->downloadRequests();
    EXPECT_GE(std::ranges::count(downloads, manifestPath), 6)
        << "a download is asked for while it is missing";
}

TEST_F(LibraryServiceTest, AManifestThatNeverArrivesEndsTheSetUp) {
    fs::create_directories(deviceFolder);
    std::ofstream(deviceFolder / "quorin-library.json") << "stale bytes";
    cloud->setStatus((deviceFolder / "quorin-library.json").string(), {false, false, true});
    EXPECT_EQ(thrownBy([&] { on([&] { service->setUpLibrary("device", std::nullopt); }); }),
              LibraryError(Code::notDownloaded,
                           "The library in that place is still downloading. Try again in a moment."));
    EXPECT_EQ(sleeper.pauses(), std::vector<std::chrono::nanoseconds>(40, 250ms));
    EXPECT_EQ(service->stored(), std::nullopt);
    EXPECT_EQ(contents(deviceFolder / "quorin-library.json"), "stale bytes");
}

TEST_F(LibraryServiceTest, TwoDevicesCreatingAtOnceEndWithOneLibrary) {
    auto shared = temp / "shared";
    FolderFS folder(shared, cloud);
    // The other device's manifest lands between this device's checks and its write: the
    // reads of the manifest come first, then the write.
    int resolved = 0;
    folder.setHook([&](FolderFS::Moment moment) {
        if (moment == FolderFS::Moment::resolved && ++resolved == 3)
            putManifest(shared, newManifest("otherDevicesLibrary"));
    });
    auto id = on([&] { return service->adoptOrCreateLibrary(folder); });
    EXPECT_EQ(id, "otherDevicesLibrary");
    EXPECT_EQ(manifestAt(shared)["libraryId"], "otherDevicesLibrary");
}

TEST_F(LibraryServiceTest, AnUnreadableManifestThatAppearedMeanwhileFailsTheSetUp) {
    auto shared = temp / "shared";
    FolderFS folder(shared, cloud);
    int resolved = 0;
    folder.setHook([&](FolderFS::Moment moment) {
        if (moment == FolderFS::Moment::resolved && ++resolved == 3) {
            fs::create_directories(shared);
            std::ofstream(shared / "quorin-library.json") << "{\"half\":";
        }
    });
    EXPECT_EQ(thrownBy([&] { on([&] { service->adoptOrCreateLibrary(folder); }); }),
              LibraryError(Code::unreadable, "The library file in that folder can't be read yet."));
}

TEST_F(LibraryServiceTest, AManifestThatDoesNotDecodeIsNotReplaced) {
    fs::create_directories(deviceFolder);
    std::ofstream(deviceFolder / "quorin-library.json") << R"({"format":"other"})";
    EXPECT_EQ(thrownBy([&] { on([&] { service->setUpLibrary("device", std::nullopt); }); }).code,
              Code::unreadable);
    EXPECT_EQ(contents(deviceFolder / "quorin-library.json"), R"({"format":"other"})");
}

TEST_F(LibraryServiceTest, TheStoredIdFollowsTheManifest) {
    auto id = plainDeviceLibrary();
    on([&] { service->start(); });
    auto* oldJournal = on([&] { return &service->journal(); });
    EXPECT_EQ(oldJournal->url(), journalPath(data, id));

    putManifest(deviceFolder, newManifest("anotherLibrary"));
    on([&] { service->openLibrary(); });
    EXPECT_EQ(service->stored()->libraryId, "anotherLibrary");
    EXPECT_EQ(storedJson()["libraryId"], "anotherLibrary");
    EXPECT_EQ(on([&] { return service->journal().url(); }), journalPath(data, "anotherLibrary"));
}

TEST_F(LibraryServiceTest, OpeningCleansOldTemporaryFiles) {
    plainDeviceLibrary();
    fs::create_directories(deviceFolder / ".quorin-tmp");
    std::ofstream(deviceFolder / ".quorin-tmp" / "old") << "x";
    std::ofstream(deviceFolder / ".quorin-tmp" / "new") << "x";
    fs::last_write_time(deviceFolder / ".quorin-tmp" / "old", fs::file_time_type::clock::now() - 2h);
    clock.setWall(std::chrono::system_clock::now());
    on([&] { service->start(); });
    EXPECT_FALSE(fs::exists(deviceFolder / ".quorin-tmp" / "old"));
    EXPECT_TRUE(fs::exists(deviceFolder / ".quorin-tmp" / "new"));
}

TEST_F(LibraryServiceTest, APlainManifestOpensPlainWhateverTheKeychainHolds) {
    auto id = plainDeviceLibrary();
    storeKey(id, LibraryCrypto::randomBytes(32));
    on([&] { service->start(); });
    EXPECT_EQ(service->header(), std::nullopt);
    EXPECT_EQ(service->enc(), nullptr);
    EXPECT_EQ(on([&] { return service->requireFS(); }), service->base());
}

TEST_F(LibraryServiceTest, AKeyThatFailsTheKeyCheckLeavesTheLibraryLocked) {
    auto library = protectedDeviceLibrary("secret", false);
    storeKey(library.id, LibraryCrypto::randomBytes(32));
    on([&] { service->start(); });
    EXPECT_TRUE(service->header());
    EXPECT_EQ(service->enc(), nullptr);
    EXPECT_EQ(on([&] { return service->rememberedKey(); }), std::nullopt);
    EXPECT_EQ(thrownBy([&] { on([&] { service->requireFS(); }); }),
              LibraryError(Code::locked, "The library is encrypted: enter its passphrase."));
    auto description = on([&] { return service->libraryDescriptionForPage(); });
    EXPECT_EQ(description["encrypted"], true);
    EXPECT_EQ(description["locked"], true);
    EXPECT_EQ(description["available"], true);
}

TEST_F(LibraryServiceTest, RememberedKeyNeedsThirtyTwoBytesThatPassTheCheck) {
    auto library = protectedDeviceLibrary("secret", false);
    on([&] { service->start(); });
    const std::pair<std::string, bool> items[] = {
        {base64::encode(library.key), true},
        {base64::encode(ByteView(library.key).first(31)), false},
        {"not base64", false},
        {base64::encode(library.key) + "\n", false},
    };
    for (const auto& [text, found] : items) {
        keychain.write(std::string(keyService), library.id, asBytes(text));
        EXPECT_EQ(on([&] { return service->rememberedKey(); }).has_value(), found) << text;
    }
}

TEST_F(LibraryServiceTest, RequireFSRefusesWithoutAReachableLibrary) {
    EXPECT_EQ(thrownBy([&] { on([&] { service->requireFS(); }); }),
              LibraryError(Code::notSetUp, "No library has been set up on this device."));

    plainDeviceLibrary();
    on([&] { service->start(); });
    fs::rename(deviceFolder, temp / "unplugged");
    on([&] { service->closeLibrary(); });
    EXPECT_EQ(thrownBy([&] { on([&] { service->requireFS(); }); }),
              LibraryError(Code::unavailable, "The library can't be reached right now."));
    EXPECT_NE(service->base(), nullptr) << "the folder is located, its manifest is not there";

    fs::rename(temp / "unplugged", deviceFolder);
    EXPECT_EQ(on([&] { return service->requireFS(); }), service->base())
        << "every call tries the whole open again";
}

TEST_F(LibraryServiceTest, CloudLibrariesAreStoredWithoutAFolder) {
    plainDeviceLibrary();
    on([&] { service->start(); });
    auto description = on([&] { return service->useCloudLibrary("gdrive", "drive_Library-1"); });
    EXPECT_EQ(description["kind"], "gdrive");
    EXPECT_EQ(description["displayPath"], "Google Drive");
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1}, {"kind", "gdrive"}, {"libraryId", "drive_Library-1"}}));
    EXPECT_EQ(service->base(), nullptr);
    EXPECT_EQ(service->watcher(), nullptr);

    const std::pair<std::string, std::string> refused[] = {
        {"folder", "library"},
        {"device", "library"},
        {"dropbox", "my.library"},
        {"dropbox", ""},
        {"dropbox", std::string(65, 'a')},
    };
    for (const auto& [kind, id] : refused)
        EXPECT_EQ(thrownBy([&] { on([&] { service->useCloudLibrary(kind, id); }); }),
                  LibraryError(Code::invalidArgument, "Not a cloud library."))
            << kind << " " << id;
    EXPECT_EQ(storedJson()["kind"], "gdrive");
}

TEST_F(LibraryServiceTest, AnEncryptJobWithoutAHeaderIsDroppedAtStart) {
    auto id = plainDeviceLibrary();
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", id}, {"encryptionJob", "encrypt"}});
    on([&] { service->start(); });
    EXPECT_EQ(storedJson(), (json::Json{{"v", 1}, {"kind", "device"}, {"libraryId", id}}));
}

TEST_F(LibraryServiceTest, AJobOfALockedLibraryWaitsForTheKey) {
    auto library = protectedDeviceLibrary("secret", false);
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", library.id}, {"encryptionJob", "decrypt"}});
    on([&] { service->start(); });
    EXPECT_EQ(storedJson()["encryptionJob"], "decrypt");
}

TEST_F(LibraryServiceTest, ChangesReachThePagesAndAChangedManifestIsTakenIn) {
    auto library = protectedDeviceLibrary("secret", true);
    std::vector<LibraryService::Changes> reports;
    service->onChanges = [&](const LibraryService::Changes& changes) { reports.push_back(changes); };
    on([&] { service->start(); });
    runWatcher();
    ASSERT_NE(service->enc(), nullptr);
    auto encryptedWatcher = service->watcher();

    // Another device removes the passphrase.
    putManifest(deviceFolder, newManifest(library.id));
    on([&] { service->watcher()->scan(); });
    EXPECT_EQ(service->header(), std::nullopt);
    EXPECT_EQ(service->enc(), nullptr);
    EXPECT_NE(service->watcher(), encryptedWatcher) << "the listing rules changed with the header";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (LibraryService::Changes{{{"path", "quorin-library.json"}, {"kind", "changed"}}}));

    // A change that leaves the header as it was keeps the watcher.
    runWatcher();
    auto plainWatcher = service->watcher();
    auto manifest = newManifest(library.id);
    manifest["note"] = "touched";
    putManifest(deviceFolder, manifest);
    on([&] { service->watcher()->scan(); });
    EXPECT_EQ(service->watcher(), plainWatcher);
    EXPECT_EQ((*service->manifest())["note"], "touched");
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(LibraryServiceTest, ALockedLibraryIsWatchedThroughItsManifestOnly) {
    protectedDeviceLibrary("secret", false);
    on([&] { service->start(); });
    auto base = service->base();
    std::ofstream(deviceFolder / "loose.txt") << "x";
    auto entries = on([&] { return service->watchedEntries(*base); });
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "quorin-library.json");

    fs::remove(deviceFolder / "quorin-library.json");
    EXPECT_TRUE(on([&] { return service->watchedEntries(*base); }).empty());
}

TEST_F(LibraryServiceTest, TheWatcherWatchesTheFoldersOfADeviceLibraryOnly) {
    plainDeviceLibrary();
    fs::create_directories(deviceFolder / "notes");
    on([&] { service->start(); });
    runWatcher();
    auto watched = on([&] { return folders.watchedFolders(); });
    EXPECT_EQ(watched, (Strings{deviceFolder.string(), (deviceFolder / "notes").string()}));

    auto chosen = temp / "chosen";
    fs::create_directories(chosen);
    on([&] { service->setUpLibrary("folder", chosen); });
    runWatcher();
    EXPECT_TRUE(on([&] { return folders.watchedFolders(); }).empty());
}

} // namespace
