/*
 * Drives the passphrase operations of an encrypted library and checks their effect on the
 * manifest, the keychain, the open library and its watcher. A random-looking library key seals the
 * files, and the passphrase merely wraps that key in the manifest's header, so changing the
 * passphrase rewrites the header and not the files. Most tests build a library on disk, start the
 * service, call unlock, setPassphrase or changePassphrase, and read the manifest back from disk.
 * The keychain double counts writes and can refuse them, which separates a key held in memory from
 * a stored one.
 */
#include "LibraryServiceFixture.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "tests/support/LogCapture.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

// Used for setting and changing a passphrase; unlock refuses unsuitable text with a message of its
// own.
const LibraryError lengthRefused(Code::invalidArgument, "A passphrase is 1 to 1024 characters.");
const LibraryError lockedError(Code::locked, "The library is encrypted: enter its passphrase.");

const std::string noteFile = "notes/01HK153X000000000000000000.qnote";

// A woman technologist: three code points, one character.
const std::string emoji = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB";

// Repeats a whole piece, so the character count is known: the emoji 1024 times is 1024 characters,
// but 3072 code points and 11264 bytes. A limit counted in code points or bytes would refuse it.
std::string repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Opens a protected library in either state and reads its manifest back from disk.
class LibraryPassphraseTest : public LibraryPartsTest {
  protected:
    // A protected device library, opened; unlocked when its key is in the keychain.
    Protected openProtected(bool unlocked) {
        auto library = protectedDeviceLibrary("old secret", unlocked);
        on([&] { parts->setup.start(); });
        // Run after the start, so that tests can compare the watcher before and after an
        // operation.
        runWatcher();
        return library;
    }
    // Parsed from the file and not taken from the open library, so a test can check that the two
    // agree.
    LibraryCrypto::Header headerOnDisk() {
        return headerFromJson(
            json::parse(files::readAll(deviceFolder / "quorin-library.json"))["encryption"]);
    }
    // The exact text of the manifest, for tests where not even its formatting may change.
    std::string manifestOnDisk() { return contents(deviceFolder / "quorin-library.json"); }
};

TEST_F(LibraryPassphraseTest, UnlockRefusesTextLongerThan1024Characters) {
    openProtected(false);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.unlock(std::string(1025, 'a')); }); }),
              LibraryError(Code::invalidArgument, "A passphrase is text."));
    // The byte FF never occurs in valid UTF-8, so this is refused as unusable input and not tried
    // as a passphrase.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.unlock("bad \xFF"); }); }).code,
              Code::invalidArgument);
    // 1024 characters of several code points each are only a wrong passphrase.
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock(repeated(emoji, 1024)); }));
    // Empty text counts as a wrong passphrase when unlocking, whereas setting an empty one is an
    // error.
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock(""); }));
    EXPECT_EQ(parts->open.enc(), nullptr);
}

TEST_F(LibraryPassphraseTest, UnlockWithoutAReachableLibrary) {
    // The service hasn't been started and no library exists, so this throws instead of answering
    // false.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.unlock("x"); }); }),
              LibraryError(Code::notSetUp, "No library has been set up on this device."));
    plainDeviceLibrary();
    fs::remove(deviceFolder / "quorin-library.json");
    on([&] { parts->setup.start(); });
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.unlock("x"); }); }),
              LibraryError(Code::unavailable, "The library can't be reached right now."));
}

TEST_F(LibraryPassphraseTest, UnlockingAPlainLibraryTouchesNoKeychain) {
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    // There is nothing to unlock, so any text is accepted and no key has to be stored.
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("anything"); }));
    EXPECT_EQ(keychain.writes, 0);
}

TEST_F(LibraryPassphraseTest, UnlockingWithTheRightPassphrase) {
    auto library = protectedDeviceLibrary("old secret", false);
    {
        // Seals a note with the library's key before the service starts, so the first read meets
        // an encrypted file it has no key for.
        EncryptedFS sealed(std::make_shared<FolderFS>(deviceFolder, cloud), library.key);
        sealed.write(noteFile, asBytes(R"({"id":"01HK153X000000000000000000"})"), IfMatch::none());
    }
    on([&] { parts->setup.start(); });
    runWatcher();
    // Kept for the comparison below: unlocking has to put another watcher in its place.
    auto lockedWatcher = parts->open.watcher();
    EXPECT_EQ(thrownBy([&] { on([&] { parts->files.readFile(noteFile); }); }), lockedError);

    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("old secret"); }));
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(noteFile); })->data),
              R"({"id":"01HK153X000000000000000000"})");
    EXPECT_EQ(keychainKey(library.id), library.key);
    EXPECT_NE(parts->open.watcher(), lockedWatcher) << "the watcher now lists the whole library";

    auto unlockedWatcher = parts->open.watcher();
    // Unlocking again with the right passphrase succeeds and changes nothing, so the watcher stays
    // the same.
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("old secret"); }));
    EXPECT_EQ(parts->open.watcher(), unlockedWatcher);
    // The passphrase is checked even when the library is already open, so a wrong one still gets
    // false.
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock("wrong"); }));
    EXPECT_NE(parts->open.enc(), nullptr) << "an unlocked library stays unlocked";
}

TEST_F(LibraryPassphraseTest, AWrongPassphraseOrAnUnusableHeaderAnswersFalse) {
    auto library = openProtected(false);
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock("wrong"); }));
    // Normalisation: the same text composed differently is the same passphrase.
    auto composed = protectedDeviceLibrary("caf\xC3\xA9", false);
    // The library on disk was replaced while the old one was open, so the service has to start
    // afresh to see it.
    relaunch();
    on([&] { parts->setup.start(); });
    // The library was protected with é as one code point, C3 A9. Here it is an e followed by the
    // combining accent CC 81, and both must lead to the same key.
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("cafe\xCC\x81"); }));

    auto damaged = newManifest(library.id, headerDictionary(library.header));
    // Four base64 characters decode to 3 bytes, too few for even the nonce at the front of a
    // wrapped key. The passphrase is the right one for the header this was made from, yet the
    // answer is false and not an exception.
    damaged["encryption"]["wrappedKey"] = "AAAA";
    putManifest(deviceFolder, damaged);
    relaunch();
    on([&] { parts->setup.start(); });
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock("old secret"); }));
    EXPECT_EQ(parts->open.enc(), nullptr);
}

TEST_F(LibraryPassphraseTest, AKeychainThatRefusesTheKeyStillLeavesTheLibraryUnlocked) {
    auto library = openProtected(false);
    // Set after the library is open, so the refusal meets the key that unlock tries to store.
    keychain.refuse = true;
    EXPECT_TRUE(on([&] { return parts->passphrases.unlock("old secret"); }));
    EXPECT_NE(parts->open.enc(), nullptr);
    // The key was not stored, so the reads and writes that follow work with the copy in memory.
    EXPECT_EQ(keychainKey(library.id), std::nullopt);
    on([&] { parts->files.writeFile(noteFile, asBytes("sealed"), IfMatch::none()); });
    EXPECT_EQ(toString(on([&] { return parts->files.readFile(noteFile); })->data), "sealed");

    // Opening again in this process still finds the key; nothing holds it on disk.
    on([&] { parts->open.openLibrary(); });
    EXPECT_NE(parts->open.enc(), nullptr);
    // The search looks for the key both as base64 text and as raw bytes, in each regular file
    // below temp.
    auto keyText = base64::encode(library.key);
    for (const auto& item : fs::recursive_directory_iterator(temp)) {
        if (!item.is_regular_file()) continue;
        auto bytes = contents(item.path());
        EXPECT_EQ(bytes.find(keyText), std::string::npos) << item.path();
        EXPECT_EQ(bytes.find(toString(library.key)), std::string::npos) << item.path();
    }

    // A new process with the same refusing keychain is locked again.
    relaunch();
    on([&] { parts->setup.start(); });
    // The key was held in memory alone, so it is gone with the old process and the passphrase is
    // needed again.
    EXPECT_EQ(parts->open.enc(), nullptr);
}

// No library is set up in this test, so getting the length error shows that the text is checked
// before the library is. The values are empty text, 1025 letters, 1025 emoji and a byte that isn't
// valid UTF-8.
TEST_F(LibraryPassphraseTest, SetPassphraseRefusesLengthsBeforeAnythingElse) {
    for (const auto& passphrase :
         {std::string(), std::string(1025, 'a'), repeated(emoji, 1025), std::string("\xFF")})
        EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.setPassphrase(passphrase); }); }),
                  lengthRefused);
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.changePassphrase("old", ""); }); }), lengthRefused);
}

// A new passphrase has to wrap the existing key, and a locked library doesn't have it at hand.
TEST_F(LibraryPassphraseTest, SetPassphraseOnALockedLibraryChangesNothing) {
    auto library = openProtected(false);
    auto manifest = manifestOnDisk();
    auto stored = contents(storedFile());
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.setPassphrase("new secret"); }); }), lockedError);
    EXPECT_EQ(manifestOnDisk(), manifest);
    EXPECT_EQ(contents(storedFile()), stored);
    EXPECT_EQ(keychain.writes, 0);
}

TEST_F(LibraryPassphraseTest, SetPassphraseOnAnUnlockedLibraryRewrapsTheSameKey) {
    auto library = openProtected(true);
    on([&] { parts->files.writeFile(noteFile, asBytes("kept"), IfMatch::none()); });
    auto noteEtag = on([&] { return parts->files.readFile(noteFile); })->etag;
    // Counted from here because the key of an unlocked library is already in the keychain.
    auto writesBefore = keychain.writes.load();

    // Exactly 1024 characters, each of several code points.
    auto passphrase = repeated(emoji, 1024);
    on([&] { parts->passphrases.setPassphrase(passphrase); });
    auto header = headerOnDisk();
    EXPECT_NE(header.kdf.salt, library.header.kdf.salt);
    // The first 16 base64 characters stand for the first 12 bytes, where the nonce lies. A new
    // wrapping needs a new nonce as well as a new salt.
    EXPECT_NE(header.wrappedKey.substr(0, 16), library.header.wrappedKey.substr(0, 16)) << "a new nonce";
    // The check value goes with the library key and not with the passphrase, so it stays the same
    // when the key does.
    EXPECT_EQ(header.keyCheck, library.header.keyCheck);
    EXPECT_EQ(header.kdf.iterations, testIterations);
    EXPECT_EQ(LibraryCrypto::unwrapKey(header, passphrase), library.key);
    // The old passphrase must no longer open the header now on disk.
    EXPECT_EQ(LibraryCrypto::unwrapKey(header, "old secret"), std::nullopt);
    EXPECT_EQ(parts->open.header(), header);
    EXPECT_EQ(keychain.writes, writesBefore) << "the key did not change";
    // An unchanged etag shows that the note was not sealed again, as the key it was sealed with is
    // still in use.
    EXPECT_EQ(on([&] { return parts->files.readFile(noteFile); })->etag, noteEtag) << "no file is rewritten";
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_NE(parts->open.watcher(), nullptr);
}

TEST_F(LibraryPassphraseTest, RemovingThePassphraseOfAPlainLibraryChangesNothing) {
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    runWatcher();
    auto watcher = parts->open.watcher();
    auto manifest = manifestOnDisk();
    auto stored = contents(storedFile());

    // An empty optional asks for the passphrase to be removed, which is not the same as an empty
    // string.
    on([&] { parts->passphrases.setPassphrase(std::nullopt); });
    EXPECT_EQ(manifestOnDisk(), manifest);
    EXPECT_EQ(contents(storedFile()), stored);
    EXPECT_EQ(keychain.writes, 0);
    EXPECT_NE(parts->open.watcher(), nullptr);
    EXPECT_NE(parts->open.watcher(), watcher) << "the watcher was stopped and made again";
}

TEST_F(LibraryPassphraseTest, SettingAPassphraseProtectsAPlainLibrary) {
    auto id = plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    on([&] { parts->passphrases.setPassphrase("secret"); });

    auto header = headerOnDisk();
    auto key = keychainKey(id);
    // Stops here if there is no key. Otherwise a failed unwrap would also be empty, and the next
    // comparison would pass with nothing on either side.
    ASSERT_TRUE(key);
    EXPECT_EQ(LibraryCrypto::unwrapKey(header, "secret"), key);
    EXPECT_EQ(header.kdf.iterations, testIterations);
    // The job is recorded while the files are being rewritten, so a missing entry means it has
    // finished.
    EXPECT_FALSE(storedJson().contains("encryptionJob")) << "the rewrite job ran to its end";
    EXPECT_NE(parts->open.enc(), nullptr);
    EXPECT_NE(parts->open.watcher(), nullptr);
}

TEST_F(LibraryPassphraseTest, ChangingThePassphrase) {
    auto library = openProtected(true);
    // A wrong old passphrase answers false and leaves the header on disk as it was.
    EXPECT_FALSE(on([&] { return parts->passphrases.changePassphrase("wrong", "new secret"); }));
    EXPECT_EQ(headerOnDisk(), library.header);
    // The new passphrase's length is checked before the old one is tried: both are bad here, and
    // the length is what gets reported.
    EXPECT_EQ(thrownBy([&] { on([&] { parts->passphrases.changePassphrase("wrong", ""); }); }),
              lengthRefused);

    // The key and the files stay the same, so the watcher must not be stopped, unlike when a
    // passphrase is removed.
    auto watcher = parts->open.watcher();
    EXPECT_TRUE(on([&] { return parts->passphrases.changePassphrase("old secret", "new secret"); }));
    auto header = headerOnDisk();
    EXPECT_EQ(LibraryCrypto::unwrapKey(header, "new secret"), library.key);
    EXPECT_EQ(header.keyCheck, library.header.keyCheck);
    EXPECT_EQ(parts->open.header(), header);
    EXPECT_EQ(parts->open.watcher(), watcher) << "the watcher goes on";
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
}

// The old passphrase yields the key that has to be wrapped again, so the library can be unlocked
// in the same step and the key put in the keychain.
TEST_F(LibraryPassphraseTest, ChangingThePassphraseOfALockedLibraryUnlocksIt) {
    auto library = openProtected(false);
    EXPECT_TRUE(on([&] { return parts->passphrases.changePassphrase("old secret", "new secret"); }));
    EXPECT_NE(parts->open.enc(), nullptr);
    EXPECT_EQ(keychainKey(library.id), library.key);
    EXPECT_EQ(LibraryCrypto::unwrapKey(headerOnDisk(), "new secret"), library.key);
}

TEST_F(LibraryPassphraseTest, ChangingThePassphraseOfAPlainOrMissingLibraryAnswersFalse) {
    // With no library at all this answers false, where unlock would throw.
    EXPECT_FALSE(on([&] { return parts->passphrases.changePassphrase("old", "new"); }));
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    auto manifest = manifestOnDisk();
    EXPECT_FALSE(on([&] { return parts->passphrases.changePassphrase("old", "new"); }));
    EXPECT_EQ(manifestOnDisk(), manifest);
}

TEST_F(LibraryPassphraseTest, RemovingThePassphraseMakesTheLibraryPlainAgain) {
    auto library = openProtected(true);
    // Removing the passphrase has to undo all of it: the header in the manifest, the key in the
    // keychain and the sealed view of the files.
    on([&] { parts->passphrases.setPassphrase(std::nullopt); });
    EXPECT_FALSE(storedJson().contains("encryptionJob"));
    EXPECT_TRUE(json::parse(manifestOnDisk())["encryption"].is_null());
    EXPECT_EQ(keychainKey(library.id), std::nullopt);
    EXPECT_EQ(parts->open.enc(), nullptr);
    EXPECT_NE(parts->open.watcher(), nullptr);
}

TEST_F(LibraryPassphraseTest, NoPassphraseKeyOrFileContentReachesTheLog) {
    LogCapture capture;
    // The setting is shared by the whole process, so its old value is kept and put back at the
    // end.
    bool showedPrivate = Log::showsPrivate();
    // Private values are shown in full, so the test can't pass just because the log hides them.
    Log::setShowPrivate(true);
    keychain.refuse = true;

    auto id = plainDeviceLibrary();
    // The recorded move to iCloud can't run here, so the start fails at it and logs something.
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", id}, {"move", {{"kind", "icloud"}}}});
    on([&] { parts->setup.start(); });
    on([&] { parts->files.writeFile(noteFile, asBytes("the body of a private note"), IfMatch::none()); });
    on([&] { parts->passphrases.setPassphrase("tell nobody"); });
    keychain.refuse = false;
    // The keychain refused the key when it was set, so this one comes from memory. It is needed to
    // search the log for the key itself.
    auto key = on([&] { return parts->open.rememberedKey(); });
    ASSERT_TRUE(key);
    EXPECT_FALSE(on([&] { return parts->passphrases.unlock("a wrong guess"); }));
    EXPECT_TRUE(on([&] { return parts->passphrases.changePassphrase("tell nobody", "still nobody"); }));
    Log::setShowPrivate(showedPrivate);

    auto entries = capture.entries();
    // With no entries the loop below would pass without checking anything.
    EXPECT_FALSE(entries.empty()) << "the refused key and the failed move were logged";
    for (const auto& entry : entries) {
        // Looks for the three passphrases tried, a piece of the note's text, and the key written
        // both as base64 and as hex.
        for (const std::string& secret :
             {std::string("tell nobody"), std::string("a wrong guess"), std::string("still nobody"),
              std::string("private note"), base64::encode(*key), crypto::hex(*key)})
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
}

} // namespace
