/*
 * Checks the mapping between plain and stored paths, the sealing of contents, and how each
 * operation passes through to the stored file. The tests use `encrypted` as the object under test
 * and `inner` or the folder on disk to see or spoil what is really stored. Callers pass plain
 * paths, but the errors that come back about a file carry its stored path. Mapping back with
 * `plainPath` relies on the same object having mapped the plain path before, so the order of those
 * two calls matters.
 */
#include "EncryptedFSFixture.hpp"
#include "LibraryFormatVectors.hpp"

#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <regex>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;
using Kind = EncryptedFS::OpaqueKind;

namespace {

// Gives 0 when the file is too short to have this byte, which matches neither mode 1 nor mode 2 in
// the table of sealed files.
std::uint8_t modeByte(const Bytes& stored) {
    return stored.size() > 4 ? stored[4] : 0;
}

} // namespace

TEST_F(EncryptedFSTest, KeyOfAnotherLengthIsRefused) {
    // 31 and 33 are the nearest lengths on either side of 32. The constructor itself must throw,
    // before any path is mapped.
    for (std::size_t size : {0, 16, 31, 33, 64}) {
        auto error = thrownBy([&] { EncryptedFS(inner, Bytes(size, 7)); });
        EXPECT_EQ(error, LibraryError(Code::invalidArgument, "The library key must be 32 bytes.")) << size;
    }
}

// Goes from the inside out: labels, the derived name key, the raw MACs, the opaque names and last
// whole paths. The first check that fails shows which step departs from the format.
TEST_F(EncryptedFSTest, KnownAnswersOfTheFormatDocument) {
    const auto& v = formatVectors();
    const auto& names = v["opaqueNames"];
    namespace labels = LibraryCrypto::labels;
    const std::pair<const char*, std::string_view> labelCases[] = {
        {"nameKeyInfo", labels::nameKeyInfo}, {"noteTag", labels::noteTag}, {"fileTag", labels::fileTag}};
    for (const auto& [name, label] : labelCases) {
        EXPECT_EQ(v["labels"][name]["text"].get<std::string>(), label) << name;
        EXPECT_EQ(v["labels"][name]["hex"].get<std::string>(), crypto::hex(asBytes(label))) << name;
    }

    auto libraryKey = hexField(v, "libraryKey");
    // Names use a key derived from the library key, not the library key itself.
    auto nameKey = LibraryCrypto::deriveSubkey(libraryKey, labels::nameKeyInfo, 32);
    EXPECT_EQ(nameKey, hexField(names, "nameKey"));
    std::string id = names["note"]["id"];
    std::string hash = names["file"]["hash"];
    EXPECT_EQ(sha(names["file"]["content"].get<std::string>()), hash);
    // The MAC covers the tag and the name as one text, so the same name gives different results as
    // a note and as a file.
    EXPECT_EQ(crypto::hmacSha256(nameKey, asBytes("note:" + id)), hexField(names["note"], "mac"));
    EXPECT_EQ(crypto::hmacSha256(nameKey, asBytes("file:" + hash)), hexField(names["file"], "mac"));

    EncryptedFS fs(inner, libraryKey);
    EXPECT_EQ(fs.opaqueName(Kind::note, id), names["note"]["opaqueName"].get<std::string>());
    EXPECT_EQ(fs.opaqueName(Kind::file, hash), names["file"]["opaqueName"].get<std::string>());
    for (const auto& entry : names["paths"]) {
        std::string plain = entry["plainPath"];
        std::string stored = entry["storedPath"];
        // Has to come before `plainPath`: this call teaches `fs` the opaque name, which cannot be
        // worked out backwards.
        EXPECT_EQ(fs.storedPath(plain), stored) << plain;
        EXPECT_EQ(EncryptedFS::keyName(stored), entry["keyName"].get<std::string>()) << stored;
        EXPECT_EQ(fs.plainPath(stored), plain) << stored;
    }
}

TEST_F(EncryptedFSTest, OpaqueNamesAreNoteIdsAndDependOnKeyAndKind) {
    // 26 characters from the digits and the lower-case letters without i, l, o and u, 32 in all.
    static const std::regex shape("^[0-9a-hjkmnp-tv-z]{26}$");
    EncryptedFS other(inner, keyOf(2));
    for (auto plain : {"notes/" + std::string(noteId) + ".qnote", contentPath("attachment")}) {
        auto stored = encrypted->storedPath(plain);
        EXPECT_EQ(encrypted->storedPath(plain), stored);
        // A second object with the same key must agree, otherwise files stored by one could not be
        // found by another.
        EXPECT_EQ(fresh()->storedPath(plain), stored);
        EXPECT_NE(other.storedPath(plain), stored);
    }
    // Length and form of the name do not matter: a note id, a 64-digit hash and a single letter
    // each give 26 characters.
    for (std::string name :
         {std::string(noteId), std::string("inbox-0123456789abcdef"), sha("content"), std::string("x")}) {
        auto note = encrypted->opaqueName(Kind::note, name);
        auto file = encrypted->opaqueName(Kind::file, name);
        EXPECT_TRUE(std::regex_match(note, shape)) << note;
        EXPECT_TRUE(std::regex_match(file, shape)) << file;
        auto parsed = LibraryPaths::parseNoteName(note + ".qnote");
        ASSERT_TRUE(parsed) << note;
        EXPECT_EQ(parsed->id, note);
        EXPECT_FALSE(parsed->copy);
        EXPECT_NE(note, file);
        EXPECT_EQ(fresh()->opaqueName(Kind::note, name), note);
        EXPECT_NE(other.opaqueName(Kind::note, name), note);
        EXPECT_NE(other.opaqueName(Kind::file, name), file);
    }
}

TEST_F(EncryptedFSTest, StoredPathsOfEveryKind) {
    auto note = opaqueNote(noteId);
    auto hash = sha("attachment");
    // The stored folder comes from the first two characters of this name and not from the hash, so
    // it does not give away the hash's first digits.
    auto k = encrypted->opaqueName(Kind::file, hash);
    auto id = std::string(noteId);
    struct Case {
        std::string plain;
        std::string stored;
        // `plain` is declared first and so is already set when this default is taken. Only the
        // "files/zz" row gives its own value.
        std::string back = plain; // what the stored path maps back to
    };
    // Only three shapes are mapped: note files directly in "notes", anything below a "history"
    // folder, and content paths of three parts that end in a hash. In a history path just the
    // folder name is replaced, so "a/b.qver" below it stays readable. The other rows go through
    // unchanged in both directions.
    const Case cases[] = {
        {"notes/" + id + ".qnote", "notes/" + note + ".qnote"},
        {"notes/inbox-0123456789abcdef.qnote", "notes/" + opaqueNote("inbox-0123456789abcdef") + ".qnote"},
        {"notes/my-note_1.qnote", "notes/" + opaqueNote("my-note_1") + ".qnote"},
        {"history/" + id, "history/" + note},
        {"history/" + id + "/1700000000000.qver", "history/" + note + "/1700000000000.qver"},
        {"history/" + id + "/a/b.qver", "history/" + note + "/a/b.qver"},
        // The history folder is taken as a note id without any check.
        {"history/not an id/v.qver", "history/" + opaqueNote("not an id") + "/v.qver"},
        {"files/" + hash.substr(0, 2) + "/" + hash, "files/" + k.substr(0, 2) + "/" + k},
        // The middle component of a content path is not looked at.
        {"files/zz/" + hash, "files/" + k.substr(0, 2) + "/" + k, "files/" + hash.substr(0, 2) + "/" + hash},
        {"notes/." + id + ".qnote.icloud", "notes/." + id + ".qnote.icloud"},
        {"notes/sub/" + id + ".qnote", "notes/sub/" + id + ".qnote"},
        {"notes/readme.txt", "notes/readme.txt"},
        {"notes", "notes"},
        {"files/ab", "files/ab"},
        {"files/ab/cd/ef", "files/ab/cd/ef"},
        {"quorin-library.json", "quorin-library.json"},
        {".quorin-tmp/upload", ".quorin-tmp/upload"},
        {"devices/mac-1.json", "devices/mac-1.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encrypted->storedPath(c.plain), c.stored) << c.plain;
        // Relies on the line above having taught `encrypted` the name. For "files/zz" the way back
        // gives the folder made from the hash, so the path does not return as it was asked.
        EXPECT_EQ(encrypted->plainPath(c.stored), c.back) << c.stored;
    }
    EXPECT_EQ(encrypted->plainPath("files/zz/" + hash), std::nullopt) << "nothing stored under a plain name";
}

TEST_F(EncryptedFSTest, InvalidPlainPathsAreRefusedByEveryOperation) {
    const auto refusal = LibraryError(Code::invalidPath, "Invalid library path.");
    // One fault each after the first: a leading slash, a trailing slash, an empty part, a parent
    // folder, a backslash and a control character.
    for (std::string path : {"", "/notes", "notes/", "notes//a.qnote", "notes/../a.qnote", "a\\b", "a\tb"}) {
        EXPECT_EQ(thrownBy([&] { encrypted->storedPath(path); }), refusal) << path;
        EXPECT_EQ(thrownBy([&] { encrypted->read(path); }), refusal) << path;
        EXPECT_EQ(thrownBy([&] { encrypted->write(path, asBytes("x"), IfMatch::none()); }), refusal) << path;
        EXPECT_EQ(thrownBy([&] { encrypted->remove(path, std::nullopt); }), refusal) << path;
        EXPECT_EQ(thrownBy([&] { encrypted->conflictVersions(path); }), refusal) << path;
        EXPECT_EQ(thrownBy([&] { encrypted->resolveConflicts(path, {}); }), refusal) << path;
        // For a listing the empty path is valid and means the whole library, so it is left out
        // here.
        if (!path.empty()) {
            EXPECT_EQ(thrownBy([&] { encrypted->list(path); }), refusal) << path;
        }
    }
    // No refused call, the writes included, may leave a file or folder behind.
    EXPECT_TRUE(fs::is_empty(root));
}

// A cloud drive renames a conflict copy without knowing about the encryption. The decoration
// therefore has to survive the mapping, and be ignored when the key for opening the file is
// chosen.
TEST_F(EncryptedFSTest, ConflictCopiesOfNotesKeepTheirDecorationAndOpenWithTheOriginalsKey) {
    auto note = opaqueNote(noteId);
    auto original = "notes/" + std::string(noteId) + ".qnote";
    auto stored = store(original, noteJson(noteId, "original"));
    for (std::string decoration : {" (1)", "(2)", " 2", " (Conflicted Copy 2024-05-01)", "-DESKTOP-AB12"}) {
        auto copy = "notes/" + std::string(noteId) + decoration + ".qnote";
        auto copyStored = encrypted->storedPath(copy);
        EXPECT_EQ(copyStored, "notes/" + note + decoration + ".qnote");
        // With the decoration removed, the copy leads to the original's stored path, the one its
        // bytes were sealed for.
        EXPECT_EQ(EncryptedFS::keyName(copyStored), stored);
        // The drive's copy holds the original's sealed bytes under the decorated name.
        fs::copy_file(root / stored, root / copyStored);
        auto read = encrypted->read(copy);
        ASSERT_TRUE(read) << copy;
        EXPECT_EQ(toString(read->data), noteJson(noteId, "original")) << copy;
    }
}

TEST_F(EncryptedFSTest, ConflictCopiesOfVersionsOpenWithTheVersionsKey) {
    auto folder = "history/" + std::string(noteId) + "/";
    auto stored = store(folder + "1700000000000.qver", "version");
    auto storedFolder = "history/" + opaqueNote(noteId) + "/";
    EXPECT_EQ(stored, storedFolder + "1700000000000.qver");
    // Versions follow the same rule as notes, but the decoration sits on the file name while the
    // opaque name is in the folder.
    for (std::string decoration : {" 2", " (1)", "(1)"}) {
        auto copy = folder + "1700000000000" + decoration + ".qver";
        auto copyStored = encrypted->storedPath(copy);
        EXPECT_EQ(copyStored, storedFolder + "1700000000000" + decoration + ".qver");
        EXPECT_EQ(EncryptedFS::keyName(copyStored), stored);
        fs::copy_file(root / stored, root / copyStored);
        auto read = encrypted->read(copy);
        ASSERT_TRUE(read) << copy;
        EXPECT_EQ(toString(read->data), "version") << copy;
    }
}

// The first two rows do change: the dot and ".icloud" of a placeholder and the decoration of a
// note are removed. In the others the decoration counts as part of the name, because the file is
// of another kind, lies deeper than a version does, or would have nothing left before the
// decoration, as in "history/x/ 2.qver".
TEST_F(EncryptedFSTest, KeyNamesOfOtherStoredPathsAreThePathsThemselves) {
    auto id = std::string(noteId);
    const std::pair<std::string, std::string> cases[] = {
        {"notes/." + id + ".qnote.icloud", "notes/" + id + ".qnote"},
        {"notes/" + id + " (1).qnote", "notes/" + id + ".qnote"},
        {"notes/readme (1).txt", "notes/readme (1).txt"},
        {"history/x/ 2.qver", "history/x/ 2.qver"},
        {"history/x/(1).qver", "history/x/(1).qver"},
        {"history/x/v 2.qnote", "history/x/v 2.qnote"},
        {"history/x/a/v 2.qver", "history/x/a/v 2.qver"},
        {"files/ab/x (1)", "files/ab/x (1)"},
        {"folders (1).qcat", "folders (1).qcat"},
    };
    // `keyName` is static and works on the text alone, so plain ids serve here as well as opaque
    // names.
    for (const auto& [stored, name] : cases)
        EXPECT_EQ(EncryptedFS::keyName(stored), name) << stored;
}

TEST_F(EncryptedFSTest, WhatIsSealedAndHow) {
    auto id = std::string(noteId);
    struct Case {
        std::string plain;
        int mode; // 0: stored as it is
    };
    // Only the manifest and what lies in ".quorin-tmp" stay unsealed; ".quorin-tmpx" shows that
    // the folder name must match in full. Whatever is below "files" has mode 2, even
    // "files/readme", whose name is not mapped. The remaining files have mode 1.
    const Case cases[] = {
        {"quorin-library.json", 0},
        {".quorin-tmp/upload", 0},
        {".quorin-tmpx/file", 1},
        {"folders.qcat", 1},
        {"notes/" + id + ".qnote", 1},
        {"history/" + id + "/1700000000000.qver", 1},
        {contentPath("attachment"), 2},
        {"files/readme", 2},
        {"notes/." + id + ".qnote.icloud", 1},
    };
    for (const auto& c : cases) {
        // The content path is a hash of "attachment", so that file has to hold this very text to
        // stay true to its name.
        std::string content = c.plain == contentPath("attachment") ? "attachment" : "content of " + c.plain;
        auto result = encrypted->write(c.plain, asBytes(content), IfMatch::none());
        EXPECT_FALSE(result.mismatch);
        auto stored = encrypted->storedPath(c.plain);
        auto bytes = onDisk(stored);
        if (c.mode == 0) {
            EXPECT_EQ(stored, c.plain);
            EXPECT_EQ(toString(bytes), content) << c.plain;
        } else {
            EXPECT_TRUE(LibraryCrypto::hasMagic(bytes)) << c.plain;
            EXPECT_EQ(modeByte(bytes), c.mode) << c.plain;
            // For "attachment" that is 10 + 33 = 43 bytes.
            EXPECT_EQ(bytes.size(), content.size() + 33) << c.plain;
        }
        // The etag is that of the sealed file on disk, so a value from a write can be used as the
        // condition of a later write or removal.
        EXPECT_EQ(result.etag, etagOf(stored)) << c.plain;
        auto read = encrypted->read(c.plain);
        ASSERT_TRUE(read) << c.plain;
        EXPECT_EQ(toString(read->data), content) << c.plain;
        EXPECT_EQ(read->etag, result.etag) << c.plain;
    }
}

// Looks at the folder the way someone without the key sees it: neither the note id nor a content
// hash may appear anywhere in a path.
TEST_F(EncryptedFSTest, StoredFolderShowsNoNoteIdAndNoContentHash) {
    auto id = std::string(noteId);
    store("notes/" + id + ".qnote", noteJson(id));
    store("history/" + id + "/1700000000000.qver", "v");
    for (std::string content : {"a", "b", "c", "d"})
        store(contentPath(content), content);
    static const std::regex plainContent("^files/[0-9a-f]{2}/[0-9a-f]{64}$");
    for (const auto& path : listedPaths()) {
        EXPECT_EQ(path.find(id), std::string::npos) << path;
        EXPECT_FALSE(std::regex_match(path, plainContent)) << path;
        for (std::string content : {"a", "b", "c", "d"})
            EXPECT_EQ(path.find(sha(content)), std::string::npos) << path;
    }
    for (std::string content : {"a", "b", "c", "d"}) {
        auto stored = encrypted->storedPath(contentPath(content));
        auto name = stored.substr(stored.rfind('/') + 1);
        EXPECT_EQ(stored, "files/" + name.substr(0, 2) + "/" + name);
        // An opaque name has 26 characters, where a hash would have 64.
        EXPECT_EQ(name.size(), 26u);
    }
}

TEST_F(EncryptedFSTest, StoredFilesThatDoNotOpenAreUnreadableWithTheStoredPath) {
    auto plain = "notes/" + std::string(noteId) + ".qnote";
    auto stored = storedOf(plain);
    // Sealed for the very path it will be stored under, so in each case below only the damage can
    // stop it from opening.
    auto sealed = EncryptedFS(inner, key).sealForStore(stored, asBytes(noteJson(noteId)));
    Bytes flipped = sealed;
    // Changes a single bit of the last byte.
    flipped.back() ^= 1;
    // The message tells the causes apart only as far as the bytes allow: a wrong key and a changed
    // bit look alike. 32 bytes is one less than sealing adds to empty content, so such a file
    // cannot be whole. Plain JSON is recognised as not sealed at all.
    const std::pair<Bytes, std::string_view> cases[] = {
        {EncryptedFS(inner, keyOf(2)).sealForStore(stored, asBytes(noteJson(noteId))),
         texts::integrityFailed},
        {flipped, texts::integrityFailed},
        {Bytes(sealed.begin(), sealed.begin() + 32), texts::fileIncomplete},
        {toBytes(noteJson(noteId)), texts::notEncryptedFile},
    };
    for (const auto& [bytes, message] : cases) {
        inner->write(stored, bytes, IfMatch::none());
        auto error = thrownBy([&] { encrypted->read(plain); });
        // The error names the stored path, which is the one that exists on disk.
        EXPECT_EQ(error, LibraryError(Code::unreadable, std::string(message), stored));
    }
}

// The same failure for an attachment, which is sealed in the other mode, this time with the
// message written out in full.
TEST_F(EncryptedFSTest, AFileSealedUnderAnotherLibraryKeyIsUnreadable) {
    auto plain = contentPath("attachment");
    auto stored = storedOf(plain);
    inner->write(stored, EncryptedFS(inner, keyOf(2)).sealForStore(stored, asBytes("attachment")),
                 IfMatch::none());
    auto error = thrownBy([&] { encrypted->read(plain); });
    EXPECT_EQ(error,
              LibraryError(Code::unreadable,
                           "The file failed its integrity check (damaged, incomplete, or a different key).",
                           encrypted->storedPath(plain)));
}

TEST_F(EncryptedFSTest, ReadsOfMissingAndNotDownloadedFilesPassThrough) {
    auto plain = "notes/" + std::string(noteId) + ".qnote";
    auto stored = storedOf(plain);
    // The missing file is reported by the layer below and its error comes through unchanged, so it
    // carries the stored path.
    EXPECT_EQ(thrownBy([&] { encrypted->read(plain); }),
              LibraryError(Code::notFound, "No such file.", stored));

    store(plain, noteJson(noteId));
    cloud->setStatus(absolute(stored), {.downloaded = false, .hasConflicts = false, .cloudItem = true});
    // No value means "not here yet" and is no error; the read also asks the cloud drive for the
    // file.
    EXPECT_EQ(encrypted->read(plain), std::nullopt);
    // Exactly one request, so the earlier read of the missing file asked for nothing.
    EXPECT_EQ(cloud->downloadRequests(), std::vector<std::string>{absolute(stored)});
}

TEST_F(EncryptedFSTest, ConditionalWritesAndRemovalsWorkOnTheStoredFile) {
    auto plain = "notes/" + std::string(noteId) + ".qnote";
    auto created = encrypted->write(plain, asBytes(noteJson(noteId, "one")), IfMatch::absent());
    ASSERT_FALSE(created.mismatch);
    auto stored = encrypted->storedPath(plain);

    // The file exists now, so a write that requires its absence is refused. The result carries the
    // etag of the file as it is, which a caller can use to try again.
    auto again = encrypted->write(plain, asBytes(noteJson(noteId, "two")), IfMatch::absent());
    EXPECT_EQ(again, (WriteResult{created.etag, true}));
    auto stale = encrypted->write(plain, asBytes(noteJson(noteId, "two")), IfMatch::etag("0-0-0"));
    EXPECT_EQ(stale, (WriteResult{created.etag, true}));
    // Both refused writes must have left the first content in place.
    EXPECT_EQ(toString(encrypted->read(plain)->data), noteJson(noteId, "one"));

    auto updated = encrypted->write(plain, asBytes(noteJson(noteId, "two")), IfMatch::etag(created.etag));
    EXPECT_FALSE(updated.mismatch);
    EXPECT_EQ(toString(encrypted->read(plain)->data), noteJson(noteId, "two"));

    // The update gave the file a new etag, so the one from its creation no longer allows the
    // removal.
    EXPECT_EQ(thrownBy([&] { encrypted->remove(plain, created.etag); }),
              LibraryError(Code::mismatch, "Changed since read.", stored));
    encrypted->remove(plain, updated.etag);
    EXPECT_FALSE(fs::exists(root / stored));
    // Removing a file that is already gone does nothing, whatever etag is given.
    encrypted->remove(plain, "any");
}

TEST_F(EncryptedFSTest, ConflictVersionsOpenOrFailTogether) {
    auto plain = "notes/" + std::string(noteId) + ".qnote";
    auto stored = store(plain, noteJson(noteId, "current"));
    EncryptedFS sealer(inner, key);
    // Versions are sealed for the current file's stored path, since that is the path they are
    // opened with.
    cloud->addVersion(absolute(stored), sealer.sealForStore(stored, asBytes(noteJson(noteId, "first"))));
    cloud->addVersion(absolute(stored), sealer.sealForStore(stored, asBytes(noteJson(noteId, "second"))));

    auto storedVersions = inner->conflictVersions(stored);
    auto versions = encrypted->conflictVersions(plain);
    ASSERT_EQ(versions.size(), 2u);
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        // Ids and order are those of the layer below; only the data is opened.
        EXPECT_EQ(versions[i].id, storedVersions[i].id);
        bodies.push_back(toString(versions[i].data));
    }
    // The test does not depend on which of the two versions comes first, so the bodies are sorted
    // before comparing.
    std::ranges::sort(bodies);
    EXPECT_EQ(bodies, (std::vector<std::string>{noteJson(noteId, "first"), noteJson(noteId, "second")}));

    // Resolves one version by its id; the other has to remain and still open.
    encrypted->resolveConflicts(plain, {versions[0].id});
    ASSERT_EQ(encrypted->conflictVersions(plain).size(), 1u);
    EXPECT_EQ(encrypted->conflictVersions(plain)[0].id, versions[1].id);

    // One version that is not sealed makes the whole call throw, although the remaining one would
    // open. A caller never gets a list that silently lacks a version.
    cloud->addVersion(absolute(stored), asBytes("not sealed"));
    EXPECT_EQ(thrownBy([&] { encrypted->conflictVersions(plain); }),
              LibraryError(Code::unreadable, "Not an encrypted Quorin file.", stored));
}

TEST_F(EncryptedFSTest, StartDownloadMapsEveryPathBeforeAskingForAny) {
    auto note = "notes/" + std::string(noteId) + ".qnote";
    auto file = contentPath("attachment");
    EXPECT_EQ(thrownBy([&] {
                  // The good note path comes before the bad one, so mapping and asking path by
                  // path would already have requested the note.
                  encrypted->startDownload({note, "notes//bad", file});
              }),
              LibraryError(Code::invalidPath, "Invalid library path."));
    EXPECT_TRUE(counting->downloads.empty());
    EXPECT_TRUE(cloud->downloadRequests().empty());

    encrypted->startDownload({file, note, "folders.qcat"});
    auto stored = std::vector<std::string>{storedOf(file), storedOf(note), "folders.qcat"};
    // One batch with stored paths in the order given; "folders.qcat" keeps its name.
    EXPECT_EQ(counting->downloads, std::vector<std::vector<std::string>>{stored});
}
