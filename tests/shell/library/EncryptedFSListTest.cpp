/*
 * Checks how listings turn opaque stored names back into plain paths. An opaque name cannot be
 * reversed, so an object has to learn it, either by mapping the plain path itself or by opening
 * the file and checking that its content gives that name. Most tests therefore depend on which
 * object lists: `fresh()` knows nothing yet, while `encrypted` or a `warm` object keeps what
 * earlier calls taught it. Files are stored through the fixture's throwaway objects, and the read
 * counts show what a listing had to open.
 */
#include "EncryptedFSFixture.hpp"

#include <set>

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

class EncryptedFSListTest : public EncryptedFSTest {
  protected:
    // Two notes with a version each, two attachments, a folder file and the manifest.
    void storeLibrary() {
        for (auto id : {noteId, otherNoteId}) {
            store("notes/" + std::string(id) + ".qnote", noteJson(id));
            // The version's content names no note; its folder can be mapped back only through the
            // note file with the same opaque name.
            store("history/" + std::string(id) + "/1700000000000.qver", "version of " + std::string(id));
        }
        store(contentPath("first attachment"), "first attachment");
        store(contentPath("second attachment"), "second attachment");
        store("folders.qcat", "{}");
        store("quorin-library.json", R"({"format":"quorin-library"})");
    }
    // Has to name exactly what `storeLibrary` stores, since tests compare whole sets.
    std::set<std::string> libraryPaths() const {
        std::set<std::string> paths{contentPath("first attachment"), contentPath("second attachment"),
                                    "folders.qcat", "quorin-library.json"};
        for (auto id : {noteId, otherNoteId}) {
            paths.insert("notes/" + std::string(id) + ".qnote");
            paths.insert("history/" + std::string(id) + "/1700000000000.qver");
        }
        return paths;
    }
    std::vector<std::string> encryptedPaths(EncryptedFS& fs, const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& entry : fs.list(prefix))
            out.push_back(entry.path);
        return out;
    }
    static std::set<std::string> asSet(const std::vector<std::string>& paths) {
        return {paths.begin(), paths.end()};
    }
};

} // namespace

TEST_F(EncryptedFSListTest, RootListingOnAFreshObjectGivesPlainPathsWithStoredFacts) {
    storeLibrary();
    auto stored = inner->list("");
    auto entries = encrypted->list("");
    // Stops the test on a difference, because the loop indexes both lists with the same `i`.
    ASSERT_EQ(entries.size(), stored.size());
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Inner order, every field but the path unchanged.
        EXPECT_EQ(encrypted->storedPath(entries[i].path), stored[i].path);
        // Takes the stored entry and swaps in only the plain path, so a change to any other field
        // fails the comparison.
        auto expected = stored[i];
        expected.path = entries[i].path;
        EXPECT_EQ(entries[i], expected);
        paths.push_back(entries[i].path);
    }
    EXPECT_EQ(asSet(paths), libraryPaths());
}

// Sealing adds 33 bytes and the listing does not subtract them: the 10 bytes of "attachment" are
// listed as 43. The manifest is stored unsealed, so its "{}" stays at 2.
TEST_F(EncryptedFSListTest, ListedSizesAreStoredSizes) {
    auto note = "notes/" + std::string(noteId) + ".qnote";
    store(note, noteJson(noteId));
    store(contentPath("attachment"), "attachment");
    store("quorin-library.json", "{}");
    std::map<std::string, std::int64_t> sizes;
    for (const auto& entry : encrypted->list(""))
        sizes[entry.path] = entry.size;
    EXPECT_EQ(sizes[note], std::int64_t(noteJson(noteId).size() + 33));
    EXPECT_EQ(sizes[contentPath("attachment")], std::int64_t(std::string_view("attachment").size() + 33));
    EXPECT_EQ(sizes["quorin-library.json"], 2);
}

TEST_F(EncryptedFSListTest, HistoryListingsOnAFreshObjectMapTheNotesFirst) {
    storeLibrary();
    std::set<std::string> history;
    for (const auto& path : libraryPaths())
        if (path.starts_with("history/")) history.insert(path);
    // Each listing gets its own fresh object; with a shared one the second could use names the
    // first had learned.
    EXPECT_EQ(asSet(encryptedPaths(*fresh(), "history")), history);
    EXPECT_EQ(encryptedPaths(*fresh(), "history/" + std::string(noteId)),
              std::vector<std::string>{"history/" + std::string(noteId) + "/1700000000000.qver"});
}

TEST_F(EncryptedFSListTest, AttachmentsAreReadOnceOnAColdListingAndNotAgain) {
    storeLibrary();
    auto expected =
        std::vector<std::string>{contentPath("first attachment"), contentPath("second attachment")};
    // Stored files are ordered by opaque name, which says nothing about the order of the plain
    // paths, so both sides are sorted.
    std::ranges::sort(expected);

    auto first = encryptedPaths(*encrypted, "files");
    std::ranges::sort(first);
    EXPECT_EQ(first, expected);
    // Comparing the whole map also shows that listing "files" opened no note.
    std::map<std::string, int> once{{storedOf(expected[0]), 1}, {storedOf(expected[1]), 1}};
    EXPECT_EQ(counting->reads, once);

    // Only the counts are dropped; `encrypted` keeps the names it learned, and that is why the
    // second listing needs no read.
    counting->clear();
    auto second = encryptedPaths(*encrypted, "files");
    std::ranges::sort(second);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(counting->totalReads(), 0);
}

TEST_F(EncryptedFSListTest, NotesReachedByTheirPlainPathAreListedWithoutReading) {
    storeLibrary();
    for (auto id : {noteId, otherNoteId})
        encrypted->read("notes/" + std::string(id) + ".qnote");
    counting->clear();
    EXPECT_EQ(asSet(encryptedPaths(*encrypted, "")), libraryPaths());
    // The attachments are still unknown at this point, so reads below "files/" are expected; a
    // read of a note would fail here.
    for (const auto& [path, count] : counting->reads)
        EXPECT_TRUE(path.starts_with("files/")) << path << " read " << count << " times";
}

// A note is listed under its plain path only if the id in its content gives the opaque name it is
// stored under. The first note stays valid throughout, so each listing must still show that one
// and nothing else.
TEST_F(EncryptedFSListTest, NoteFilesThatDoNotGiveTheirNameAreLeftOut) {
    auto kept = "notes/" + std::string(noteId) + ".qnote";
    store(kept, noteJson(noteId));
    auto plain = "notes/" + std::string(otherNoteId) + ".qnote";
    const std::pair<const char*, std::string> contents[] = {
        {"another id", noteJson(noteId)}, {"not JSON", "not json"},          {"an array", R"(["id"])"},
        {"no id", R"({"title":"x"})"},    {"a number as id", R"({"id":7})"},
    };
    for (const auto& [what, content] : contents) {
        // Each round overwrites the same stored file. It is sealed correctly, so only its content
        // can be the reason it is left out.
        store(plain, content);
        EXPECT_EQ(encryptedPaths(*fresh(), "notes"), std::vector<std::string>{kept}) << what;
    }
    // A note sealed under another library key.
    EncryptedFS(inner, keyOf(2)).write(plain, asBytes(noteJson(otherNoteId)), IfMatch::none());
    auto underOtherKey = EncryptedFS(inner, keyOf(2)).storedPath(plain);
    // Copies the sealed bytes unchanged to the name this key gives the note, so the name fits but
    // the file does not open. The file written under the other key's name is still there and must
    // be left out as well.
    inner->write(storedOf(plain), files::readAll(root / underOtherKey), IfMatch::none());
    EXPECT_EQ(encryptedPaths(*fresh(), "notes"), std::vector<std::string>{kept}) << "another key";
}

// The opaque name here really does come from the id in the content, so comparing names would
// accept the file. Only a check of the id itself keeps a text such as "../escape" out of the
// listed paths.
TEST_F(EncryptedFSListTest, ANoteWhoseIdIsNoNoteIdIsLeftOut) {
    // Content that names a path of its own, stored under the opaque name of that text.
    for (std::string id : {"../escape", "a/b", "a b", ""}) {
        EncryptedFS writer(inner, key);
        auto stored = "notes/" + writer.opaqueName(EncryptedFS::OpaqueKind::note, id) + ".qnote";
        // Written through `inner` under a ready-made stored path, because the plain path
        // "notes/../escape.qnote" would be refused.
        inner->write(stored, writer.sealForStore(stored, asBytes(noteJson(id))), IfMatch::none());
        EXPECT_TRUE(encrypted->list("").empty()) << id;
        // The next round expects an empty listing, so this file must be gone.
        inner->remove(stored, std::nullopt);
    }
}

TEST_F(EncryptedFSListTest, AttachmentsWhoseHashDoesNotGiveTheirNameAreLeftOut) {
    auto kept = contentPath("kept");
    store(kept, "kept");
    // Content under the name of another content's hash.
    store(contentPath("claimed"), "something else");
    EXPECT_EQ(encryptedPaths(*fresh(), "files"), std::vector<std::string>{kept});
    // Known by its plain path, the same file is listed without looking at its content.
    auto warm = fresh();
    // Called for its effect: mapping the plain path makes the object remember which stored name
    // belongs to it.
    warm->storedPath(contentPath("claimed"));
    EXPECT_EQ(asSet(encryptedPaths(*warm, "files")), (std::set<std::string>{kept, contentPath("claimed")}));
}

// A file that is not downloaded cannot be opened to learn its name, so the result depends on what
// the object already knows.
TEST_F(EncryptedFSListTest, NotDownloadedFiles) {
    auto note = "notes/" + std::string(noteId) + ".qnote";
    auto storedNote = store(note, noteJson(noteId));
    auto file = contentPath("attachment");
    auto storedFile = store(file, "attachment");
    for (const auto& stored : {storedNote, storedFile})
        cloud->setStatus(absolute(stored), {.downloaded = false, .hasConflicts = false, .cloudItem = true});

    // The note keeps its stored name; the unknown attachment cannot be named at all.
    auto entries = fresh()->list("");
    // Two files are stored but one entry is expected, as the attachment is dropped.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, storedNote);
    EXPECT_FALSE(entries[0].downloaded);

    // Both reached by their plain paths before: listed under them.
    auto warm = fresh();
    warm->storedPath(note);
    warm->storedPath(file);
    std::set<std::string> paths;
    for (const auto& entry : warm->list("")) {
        EXPECT_FALSE(entry.downloaded) << entry.path;
        paths.insert(entry.path);
    }
    EXPECT_EQ(paths, (std::set<std::string>{note, file}));
}

// A plain folder such as "files/ab" has no single stored counterpart, since stored files are
// grouped by the first two characters of their opaque names. The expected set is therefore
// filtered from a listing of all of "files".
TEST_F(EncryptedFSListTest, ListingsOfPrefixesHoldOnlyFilesBelowThem) {
    storeLibrary();
    for (std::string content : {"a", "b", "c", "d", "e", "f", "g", "h"})
        store(contentPath(content), content);
    for (std::string content : {"a", "first attachment"}) {
        // Eight characters are "files/" and the two hex digits, so this is the folder without a
        // trailing slash.
        auto folder = contentPath(content).substr(0, 8);
        std::set<std::string> expected;
        for (const auto& path : encryptedPaths(*fresh(), "files"))
            if (path.starts_with(folder + "/")) expected.insert(path);
        // Two empty sets would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(asSet(encryptedPaths(*fresh(), folder)), expected) << folder;
    }
    EXPECT_EQ(asSet(encryptedPaths(*fresh(), "notes")),
              (std::set<std::string>{"notes/" + std::string(noteId) + ".qnote",
                                     "notes/" + std::string(otherNoteId) + ".qnote"}));
    // An unknown folder gives an empty list, while a trailing slash makes the path invalid and
    // throws.
    EXPECT_TRUE(encrypted->list("nothing/here").empty());
    EXPECT_EQ(thrownBy([&] { encrypted->list("notes/"); }),
              LibraryError(Code::invalidPath, "Invalid library path."));
}
