/*
 * Follows a passphrase-protected library through locking, re-keying and closing, and checks what
 * becomes of its decrypting file system and its name index. The fixture opens a library with one
 * note, lists it so that the index is written, and keeps a weak pointer to the file system in use.
 * The tests then change the key or the manifest and look at that pointer, at the open library, or
 * at the files on disk through separate objects given a key of their own.
 */
#include "LibraryServiceFixture.hpp"

#include "shell/library/EncryptedFS.hpp"
#include "shell/library/NoteNameIndex.hpp"

#include <functional>

using namespace quorin;
using namespace quorin::testing;

namespace {

constexpr std::string_view noteId = "01HZX3Q8V5K2M9N4P6R7S8T9VW";
const std::string note = "notes/" + std::string(noteId) + ".qnote";
const std::string content = R"({"id":"01HZX3Q8V5K2M9N4P6R7S8T9VW","body":"text"})";

class OpenLibraryEncryptedTest : public LibraryPartsTest {
  protected:
    // A protected library open with its key at hand, holding one note, opened again and listed.
    void openWithANote() {
        library = protectedDeviceLibrary("passphrase", true);
        relaunch();
        on([&] {
            parts->setup.start();
            parts->open.requireFS()->write(note, asBytes(content), IfMatch::none());
            parts->open.openLibrary();
            parts->open.requireFS()->list("");
            // Taken after openLibrary(), so it watches the file system the open library ends up
            // with, not one from before.
            opened = parts->open.enc();
        });
        // An empty weak pointer also counts as expired, so without this check the tests could pass
        // with no file system ever made.
        ASSERT_FALSE(opened.expired());
    }
    // Gives paths relative to the library folder, folders included, at every depth.
    std::set<std::string> libraryFiles() const {
        std::set<std::string> paths;
        for (const auto& item : fs::recursive_directory_iterator(deviceFolder))
            paths.insert(fs::relative(item.path(), deviceFolder).string());
        return paths;
    }
    fs::path indexFile() const { return data / NoteNameIndex::fileName; }

    Protected library;
    // Weak on purpose: a shared pointer here would itself keep the object alive and expired()
    // could not turn true.
    std::weak_ptr<EncryptedFS> opened;
};

// The open library's file system holds its file keys and name caches: whatever ends the
// library key's use must let that object go.
TEST_F(OpenLibraryEncryptedTest, LockReKeyAndCloseLetTheOpenLibrarysKeysGo) {
    struct Case {
        const char* name;
        std::function<void()> end;
        bool stillOpen;
    };
    // Lock forgets the key and adopts the same manifest again, which leaves no encrypted file
    // system. Re-key stores the new key before adopting the new manifest, so the library can go on
    // at once with a new object.
    const Case cases[] = {
        {"lock",
         [this] {
             parts->keys.forgetKey(library.id);
             parts->open.adoptManifest(*parts->open.manifest(), parts->open.manifestEtag());
         },
         false},
        {"re-key",
         [this] {
             auto made = LibraryCrypto::makeHeader("another passphrase", testIterations);
             parts->keys.keepKey(library.id, made.libraryKey);
             parts->open.adoptManifest(newManifest(library.id, headerDictionary(made.header)), std::nullopt);
         },
         true},
        {"close", [this] { parts->open.closeLibrary(); }, false},
    };
    // Each case opens a library afresh, since the one before has ended the use of its key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWithANote();
        on([&] { c.end(); });
        EXPECT_TRUE(opened.expired());
        EXPECT_EQ(on([&] { return parts->open.enc() != nullptr; }), c.stillOpen);
    }
}

TEST_F(OpenLibraryEncryptedTest, AReKeyedLibraryReadsAndWritesUnderItsNewKey) {
    openWithANote();
    auto made = LibraryCrypto::makeHeader("another passphrase", testIterations);
    on([&] {
        parts->keys.keepKey(library.id, made.libraryKey);
        parts->open.adoptManifest(newManifest(library.id, headerDictionary(made.header)), std::nullopt);
        // Asked for again after the manifest is adopted, because the earlier file system is gone
        // by then.
        auto fs = parts->open.requireFS();
        fs->write(note, asBytes(content), IfMatch::none());
        auto read = fs->read(note);
        ASSERT_TRUE(read);
        EXPECT_EQ(toString(read->data), content);
    });
    // Reads the folder with nothing but the new key. The read through the open library above could
    // not show by itself which key the note was stored under.
    EncryptedFS underNewKey(std::make_shared<FolderFS>(deviceFolder, cloud), made.libraryKey);
    auto read = underNewKey.read(note);
    ASSERT_TRUE(read);
    EXPECT_EQ(toString(read->data), content);
}

TEST_F(OpenLibraryEncryptedTest, TheNameIndexLiesInTheDataFolderAndFollowsTheKey) {
    openWithANote();
    auto stored = libraryFiles();
    EXPECT_FALSE(stored.contains(std::string(NoteNameIndex::fileName)));
    // Looks for the fragment anywhere in a path, so a file with a longer name built on it would be
    // caught as well.
    for (const auto& path : stored)
        EXPECT_EQ(path.find("qidx"), std::string::npos) << path;
    EXPECT_EQ(NoteNameIndex(indexFile(), library.id, library.key).load().size(), 1u);

    // Re-keyed: the old index does not open under the new key, and the next listing writes it anew.
    auto made = LibraryCrypto::makeHeader("another passphrase", testIterations);
    // Manifest and note are replaced straight in the folder, behind the open library's back, so
    // the index still on disk is the one sealed under the old key.
    putManifest(deviceFolder, newManifest(library.id, headerDictionary(made.header)));
    EncryptedFS(std::make_shared<FolderFS>(deviceFolder, cloud), made.libraryKey)
        .write(note, asBytes(content), IfMatch::none());
    on([&] {
        parts->keys.keepKey(library.id, made.libraryKey);
        parts->open.openLibrary();
        // The listing has two entries, while the index written from it holds just the note.
        EXPECT_EQ(parts->open.requireFS()->list("").size(), 2u);
    });
    // The same file is tried with both keys: empty under the old one and one entry under the new
    // one shows it was rewritten, not merely left unreadable.
    EXPECT_TRUE(NoteNameIndex(indexFile(), library.id, library.key).load().empty());
    EXPECT_EQ(NoteNameIndex(indexFile(), library.id, made.libraryKey).load().size(), 1u);
}

// Writes and lists as the protected tests do, so the missing index comes from the library being
// plain and not from a skipped step.
TEST_F(OpenLibraryEncryptedTest, APlainLibraryHasNoNameIndex) {
    plainDeviceLibrary();
    relaunch();
    on([&] {
        parts->setup.start();
        auto fs = parts->open.requireFS();
        fs->write(note, asBytes(content), IfMatch::none());
        fs->list("");
    });
    EXPECT_FALSE(fs::exists(indexFile()));
}

} // namespace
