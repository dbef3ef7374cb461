/*
 * Drives the library's encryption job over files in a device folder and checks what it leaves on
 * disk, in the stored JSON and in the keychain. A test lays down plain or sealed files, starts the
 * setup, and lets a passphrase change, a recorded job, an unlock or a relaunch set the rewriting
 * off. The stored "encryptionJob" entry ties these together: it stays while work is outstanding
 * and goes once the job is done, so a later start can carry on from it. Sealing changes a file's
 * bytes and may change its name, so results are checked under both names and by reading the
 * content back.
 */
#include "LibraryEncryptionJobFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

// A library's files by plain path. Two begin with the envelope's magic while plain: the
// attachment, plain by its name, and the folder file, which must not pass for sealed.
const Files libraryContent = [] {
    // The attachment's path is computed from its own text, so it is added after the literal
    // entries; building in a lambda lets the finished map still be const. The device file holds
    // just the four magic bytes, one too few for hasMagic.
    Files files = {
        {notePath, R"({"id":"01HK153X000000000000000001","body":"first"})"},
        {otherNote, R"({"id":"01HK153X000000000000000002","body":"second"})"},
        {versionPath, R"({"body":"an older first"})"},
        {"folders.qcat", "QRN1 and more: a folder list that happens to begin like an envelope"},
        {"devices/mac-7Q2D", "QRN1"},
    };
    std::string attachment = "QRN1 bytes of a picture";
    files[contentPath(attachment)] = attachment;
    return files;
}();

TEST_F(LibraryEncryptionJobTest, SettingAPassphraseSealsEveryFileUnderItsStoredName) {
    auto id = plainDeviceLibrary();
    putPlain(libraryContent);
    on([&] { parts->setup.start(); });
    on([&] { parts->passphrases.setPassphrase("secret"); });

    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    auto key = keychainKey(id);
    ASSERT_TRUE(key);
    EXPECT_NE(parts->open.enc(), nullptr);
    // Maps each stored name to the plaintext its envelope must open to.
    Files expected;
    for (const auto& [path, text] : libraryContent)
        expected[storedPathOf(path, *key)] = text;
    auto onDisk = filesOnDisk();
    // Equal counts, together with the lookup of each name below, make the two sets of names
    // identical. A plain file left beside its sealed copy would fail here.
    ASSERT_EQ(onDisk.size(), expected.size());
    for (const auto& [stored, sealed] : onDisk) {
        ASSERT_TRUE(expected.contains(stored)) << stored << " is no stored name";
        // The key name comes from the name found on disk, so a file sealed under one name and
        // stored under another would not open.
        EXPECT_EQ(toString(LibraryCrypto::openEnvelope(*key, EncryptedFS::keyName(stored), asBytes(sealed))),
                  expected[stored])
            << stored;
    }
    // Guards the comparison above: if storedPathOf gave back its argument, the loop would pass
    // with the note's name unchanged.
    EXPECT_NE(storedPathOf(notePath, *key), notePath);
    expectReadable(libraryContent);

    // Run again, the job finds everything sealed and rewrites nothing.
    std::map<std::string, ino_t> inodes;
    // A file replaced by a copy with equal bytes would pass the content comparison, but the
    // replacement has another inode number.
    for (const auto& [stored, sealed] : onDisk)
        inodes[stored] = inode(deviceFolder / stored);
    // The first run removed its entry, so the job has to be recorded again before it can be run by
    // hand.
    recordJob("encrypt");
    on([&] { parts->jobs.runEncryptionJob(); });
    EXPECT_EQ(filesOnDisk(), onDisk);
    for (const auto& [stored, number] : inodes)
        EXPECT_EQ(inode(deviceFolder / stored), number) << stored;
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
}

TEST_F(LibraryEncryptionJobTest, RemovingThePassphraseOpensEveryFileBackUnderItsPlainName) {
    auto library = protectedDeviceLibrary("secret", true);
    putSealed(libraryContent, library.key);
    on([&] { parts->setup.start(); });
    on([&] { parts->passphrases.setPassphrase(std::nullopt); });

    // Comparing whole maps checks names and bytes at once and leaves no room for a sealed file
    // left behind.
    EXPECT_EQ(filesOnDisk(), libraryContent);
    EXPECT_TRUE(encryptionOnDisk().is_null());
    // The key has to be gone from the keychain and from the open library alike; a remembered copy
    // would keep the encrypted view usable after the header is gone.
    EXPECT_EQ(keychainKey(library.id), std::nullopt);
    EXPECT_EQ(on([&] { return parts->open.rememberedKey(); }), std::nullopt);
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_EQ(parts->open.header(), std::nullopt);
    EXPECT_EQ(parts->open.enc(), nullptr);
    expectReadable(libraryContent);
}

TEST_F(LibraryEncryptionJobTest, JobsWithNothingToRewriteFinishAtOnce) {
    struct Case {
        std::string job;
        bool keepsHeader;
    };
    // With no files to convert, "decrypt" still has to drop the header and the key, while
    // "encrypt" keeps both. "shuffle" is no known job: its entry is cleared, and the plain and the
    // sealed file stay as they were.
    for (const auto& c : {Case{"decrypt", false}, Case{"encrypt", true}, Case{"shuffle", true}}) {
        SCOPED_TRACE(c.job);
        // An empty folder and relaunched parts keep one case's header, key and files out of the
        // next.
        fs::remove_all(deviceFolder);
        relaunch();
        auto library = protectedWithJob(c.job);
        Files plain = {{otherNote, "plain"}};
        Files sealed = {{notePath, "sealed"}};
        if (c.job == "shuffle") {
            putPlain(plain);
            putSealed(sealed, library.key);
        }
        auto before = filesOnDisk();
        on([&] { parts->setup.start(); });

        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        EXPECT_EQ(encryptionOnDisk().is_object(), c.keepsHeader);
        EXPECT_EQ(keychainKey(library.id).has_value(), c.keepsHeader);
        EXPECT_EQ(filesOnDisk(), before) << "an unknown job converts nothing";
    }
}

TEST_F(LibraryEncryptionJobTest, FilesStillDownloadingAfterThreePassesKeepTheJob) {
    auto id = plainDeviceLibrary();
    Files waiting = {{"notes/01HK153X00000000000000000A.qnote", "a"},
                     {"notes/01HK153X00000000000000000B.qnote", "b"},
                     {"notes/01HK153X00000000000000000C.qnote", "c"}};
    putPlain(waiting);
    putPlain({{notePath, "here"}});
    for (const auto& [path, text] : waiting)
        cloud->setStatus((deviceFolder / path).string(), {false, false, true});
    on([&] { parts->setup.start(); });
    // Forgets the requests made while starting, so that the three counted below for each file come
    // from the job's own passes.
    cloud->clearRecords();

    EXPECT_EQ(
        thrownBy([&] { on([&] { parts->passphrases.setPassphrase("secret"); }); }),
        LibraryError(Code::notDownloaded, "3 files couldn't be rewritten yet; Quorin will finish later."));
    // The failure does not undo the passphrase: the key is in the keychain and the note that was
    // present is already sealed. The kept entry lets the next launch finish the rest.
    EXPECT_EQ(storedJson()["encryptionJob"], "encrypt");
    auto requests = cloud->downloadRequests();
    for (const auto& [path, text] : waiting)
        EXPECT_EQ(std::ranges::count(requests, (deviceFolder / path).string()), 3) << "asked on every pass";
    auto key = keychainKey(id);
    ASSERT_TRUE(key);
    EXPECT_TRUE(fs::exists(deviceFolder / storedPathOf(notePath, *key)));
    EXPECT_FALSE(fs::exists(deviceFolder / notePath));

    // Once they are here, the next launch finishes the job.
    for (const auto& [path, text] : waiting)
        cloud->setStatus((deviceFolder / path).string(), {true, false, false});
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    // Three files that were waiting and the note sealed in the first run, each under one name
    // only.
    EXPECT_EQ(filesOnDisk().size(), 4u);
    for (const auto& [path, text] : waiting)
        EXPECT_FALSE(fs::exists(deviceFolder / path)) << path;
    expectReadable(waiting);
}

TEST_F(LibraryEncryptionJobTest, AChangeMadeBetweenReadAndRewriteIsKept) {
    struct Case {
        std::string name;
        std::string path;
        bool storedName; // the change lands on the name the job writes, not on the one it read
    };
    // The folder file keeps its name when sealed, so the job replaces it where it stands. The note
    // moves to a new name, so a change can land on the old name or on the new one.
    const std::vector<Case> cases = {
        {"rewritten in place", "folders.qcat", false},
        {"rewritten under a new name", notePath, false},
        {"its new name written by another device", notePath, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(deviceFolder);
        relaunch();
        auto library = protectedDeviceLibrary("secret", true);
        putPlain({{c.path, "as read"}});
        on([&] { parts->setup.start(); });
        recordJob("encrypt");
        auto changedPath = c.storedName ? storedPathOf(c.path, library.key) : c.path;
        // Bytes that land on the stored name have to be an envelope sealed for that name, as
        // another device would write it. On the plain name they are plain text.
        auto changedBytes = c.storedName ? sealedFor(changedPath, "changed by another device", library.key)
                                         : "changed by another device";
        bool read = false;
        bool changed = false;
        // The change must fall after the job has read the file and before it writes. So the hook
        // waits for a betweenReads moment and acts on the next resolved one. The changed flag
        // limits it to a single change, so that a further attempt meets a settled file.
        parts->open.base()->setHook([&](FolderFS::Moment moment) {
            if (moment == FolderFS::Moment::betweenReads) read = true;
            if (moment != FolderFS::Moment::resolved || !read || changed) return;
            changed = true;
            fs::create_directories((deviceFolder / changedPath).parent_path());
            std::ofstream(deviceFolder / changedPath, std::ios::binary) << changedBytes;
        });

        on([&] { parts->jobs.runEncryptionJob(); });
        // Without this the case would also pass if the hook had not reached its moment.
        EXPECT_TRUE(changed);
        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        EXPECT_EQ(filesOnDisk().size(), 1u);
        expectReadable({{c.path, "changed by another device"}});
    }
}

// While a job is pending every write goes through the encrypted view, to the stored name;
// only the job writes plain names. So where both names hold a file, the stored one is newer.
TEST_F(LibraryEncryptionJobTest, ANoteWrittenWhileItWasStillInTheCloudKeepsTheNewerWrite) {
    plainDeviceLibrary();
    putPlain({{notePath, "older"}, {otherNote, "another note"}});
    setDownloaded(notePath, false);
    on([&] { parts->setup.start(); });
    EXPECT_EQ(
        thrownBy([&] { on([&] { parts->passphrases.setPassphrase("secret"); }); }),
        LibraryError(Code::notDownloaded, "1 files couldn't be rewritten yet; Quorin will finish later."));

    // The write asks for an absent file and succeeds although the older plain copy still awaits
    // rewriting. From here on the note exists under both names.
    auto written = on([&] { return parts->files.writeFile(notePath, asBytes("newer"), IfMatch::absent()); });
    EXPECT_FALSE(written.mismatch);
    setDownloaded(notePath, true);
    relaunch();
    on([&] { parts->setup.start(); });

    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_FALSE(fs::exists(deviceFolder / notePath));
    // One file for each note: the older copy is removed, not sealed over the newer one.
    EXPECT_EQ(filesOnDisk().size(), 2u);
    expectReadable({{notePath, "newer"}, {otherNote, "another note"}});
}

TEST_F(LibraryEncryptionJobTest, WhereBothNamesHoldAFileTheStoredOneWins) {
    // The direction decides which name survives, but not which content: "newer" wins even when
    // decrypting has to put it in place of an existing plain file.
    for (const std::string job : {"encrypt", "decrypt"}) {
        SCOPED_TRACE(job);
        fs::remove_all(deviceFolder);
        relaunch();
        auto library = protectedWithJob(job);
        putPlain({{notePath, "older"}});
        putSealed({{notePath, "newer"}}, library.key);

        on([&] { parts->setup.start(); });
        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        auto onDisk = filesOnDisk();
        ASSERT_EQ(onDisk.size(), 1u);
        EXPECT_EQ(onDisk.begin()->first, job == "decrypt" ? notePath : storedPathOf(notePath, library.key));
        expectReadable({{notePath, "newer"}});
    }
}

TEST_F(LibraryEncryptionJobTest, ResumesFromWhereAnInterruptedRunStopped) {
    struct Case {
        std::string name;
        std::string job;
        Files plain;
        Files sealed;
    };
    // A new copy is written before the old one is removed, so a stop in between leaves both. Files
    // are also converted one by one, so a stop can leave some opened and others still sealed.
    const std::vector<Case> cases = {
        {"encrypt, sealed copy written, plain one not yet removed",
         "encrypt",
         {{notePath, "note"}},
         {{notePath, "note"}}},
        {"decrypt, plain copy written, sealed one not yet removed",
         "decrypt",
         {{notePath, "note"}},
         {{notePath, "note"}}},
        {"decrypt, notes opened, their history still sealed",
         "decrypt",
         {{notePath, "note"}},
         {{versionPath, "version"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(deviceFolder);
        relaunch();
        auto library = protectedWithJob(c.job);
        putPlain(c.plain);
        putSealed(c.sealed, library.key);

        on([&] { parts->setup.start(); });
        EXPECT_FALSE(storedJson().contains("encryptionJob"));
        Files all = c.plain;
        // Inserting skips paths already present, so a file held under both names counts once: one
        // file in the first two cases, two in the third.
        all.insert(c.sealed.begin(), c.sealed.end());
        // After decrypting, the names are the plain ones and the maps can be compared directly.
        // After encrypting they are stored names, so the count and the missing plain name stand in
        // for that.
        if (c.job == "decrypt") {
            EXPECT_EQ(filesOnDisk(), all);
        } else {
            EXPECT_EQ(filesOnDisk().size(), all.size());
            EXPECT_FALSE(fs::exists(deviceFolder / notePath));
        }
        expectReadable(all);
    }
}

TEST_F(LibraryEncryptionJobTest, ADamagedFileDoesNotHoldUpDecrypting) {
    auto library = protectedDeviceLibrary("secret", true);
    Files note = {{notePath, libraryContent.at(notePath)}};
    putSealed(note, library.key);
    // The byte after the magic is 1, the mode of a whole envelope, and 64 bytes exceed the least
    // such length of 33. The file therefore looks sealed and fails only when its tag is checked.
    auto damaged = std::string(LibraryCrypto::magic) + std::string(60, '\x01');
    putPlain({{otherNote, damaged}});
    on([&] { parts->setup.start(); });

    on([&] { parts->passphrases.setPassphrase(std::nullopt); });
    // The file that cannot be opened stays byte for byte as it was, and the job still counts as
    // finished.
    EXPECT_EQ(filesOnDisk(), (Files{{notePath, libraryContent.at(notePath)}, {otherNote, damaged}}));
    EXPECT_TRUE(encryptionOnDisk().is_null());
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
}

TEST_F(LibraryEncryptionJobTest, TheJobNeedsTheKey) {
    // With false here the library starts locked, so the job written to the stored JSON below has
    // no key to work with.
    auto library = protectedDeviceLibrary("secret", false);
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", library.id}, {"encryptionJob", "encrypt"}});
    putPlain({{notePath, "note"}});
    on([&] { parts->setup.start(); });
    EXPECT_EQ(storedJson()["encryptionJob"], "encrypt") << "a locked library waits for its unlock";

    // Run directly, the job refuses before it touches a file or its own entry.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->jobs.runEncryptionJob(); }); }),
              LibraryError(Code::locked, "The library is encrypted: enter its passphrase."));
    EXPECT_EQ(filesOnDisk(), (Files{{notePath, "note"}}));
    EXPECT_EQ(storedJson()["encryptionJob"], "encrypt");

    // Unlocking runs the pending job itself; nothing else is called before the results are
    // checked.
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("secret"); }));
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_FALSE(fs::exists(deviceFolder / notePath));
    expectReadable({{notePath, "note"}});
}

} // namespace
