#include "EncryptedFSFixture.hpp"

#include "shell/library/NoteNameIndex.hpp"

#include <functional>
#include <set>

using namespace quorin;
using namespace quorin::testing;

namespace {

const std::string libraryId = "01HZX3Q8V5K2M9N4P6R7S8T9AA";

std::string notePath(std::string_view id, std::string_view decoration = "") {
    return "notes/" + std::string(id) + std::string(decoration) + ".qnote";
}

class EncryptedFSNameIndexTest : public EncryptedFSTest {
  protected:
    EncryptedFSNameIndexTest() { fs::create_directories(data); }

    std::unique_ptr<NoteNameIndex> index(ByteView withKey, const std::string& id = libraryId) const {
        return std::make_unique<NoteNameIndex>(indexFile, id, withKey);
    }
    // A fresh object over the counting layer, as a library opened again sees it.
    std::unique_ptr<EncryptedFS> opened() const {
        return std::make_unique<EncryptedFS>(counting, key, index(key));
    }
    std::set<std::string> listed(EncryptedFS& fs, const std::string& prefix = "") const {
        std::set<std::string> paths;
        for (const auto& entry : fs.list(prefix))
            paths.insert(entry.path);
        return paths;
    }
    // What a fresh object without an index lists, and the note files it opens to do so.
    std::pair<std::set<std::string>, std::map<std::string, int>>
    withoutIndex(const std::string& prefix = "") {
        auto counted = std::make_shared<CountingFS>(inner);
        EncryptedFS plainFresh(counted, key);
        auto paths = listed(plainFresh, prefix);
        std::map<std::string, int> reads;
        for (const auto& [path, count] : counted->reads)
            if (path.starts_with("notes/")) reads[path] = count;
        return {paths, reads};
    }
    std::map<std::string, int> noteReadCounts() const {
        std::map<std::string, int> reads;
        for (const auto& [path, count] : counting->reads)
            if (path.starts_with("notes/")) reads[path] = count;
        return reads;
    }
    int noteReads() const {
        int total = 0;
        for (const auto& [path, count] : counting->reads)
            if (path.starts_with("notes/")) total += count;
        return total;
    }
    std::set<std::string> storedFiles() const {
        std::set<std::string> paths;
        for (const auto& item : fs::recursive_directory_iterator(root))
            paths.insert(fs::relative(item.path(), root).string());
        return paths;
    }
    // Three notes, one with a conflict copy, a version and an attachment.
    void storeLibrary() {
        for (auto id : {noteId, otherNoteId, thirdNoteId})
            store(notePath(id), noteJson(id));
        store(notePath(noteId, " 2"), noteJson(noteId, "copy"));
        store("history/" + std::string(noteId) + "/1700000000000.qver", "version");
        store(contentPath("attachment"), "attachment");
    }
    std::set<std::string> libraryPaths() const {
        return {notePath(noteId),
                notePath(otherNoteId),
                notePath(thirdNoteId),
                notePath(noteId, " 2"),
                "history/" + std::string(noteId) + "/1700000000000.qver",
                contentPath("attachment")};
    }

    static constexpr std::string_view thirdNoteId = "01HZX3Q8V5K2M9N4P6R7S8T9VY";
    fs::path data = temp / "data";
    fs::path indexFile = data / NoteNameIndex::fileName;
};

TEST_F(EncryptedFSNameIndexTest, ALibraryOpenedAgainListsItsNotesWithoutOpeningThem) {
    storeLibrary();
    auto [expected, coldReads] = withoutIndex();
    ASSERT_EQ(expected, libraryPaths());
    EXPECT_EQ(listed(*opened()), expected);
    EXPECT_EQ(noteReadCounts(), coldReads);

    counting->clear();
    auto again = opened();
    EXPECT_EQ(listed(*again), expected);
    EXPECT_EQ(noteReads(), 0);
    // What the index named is known afterwards as if it had been read.
    EXPECT_EQ(listed(*again, "history"),
              (std::set<std::string>{"history/" + std::string(noteId) + "/1700000000000.qver"}));
    EXPECT_EQ(noteReads(), 0);
}

TEST_F(EncryptedFSNameIndexTest, HistoryAndNotesListingsUseAndKeepTheIndexToo) {
    storeLibrary();
    listed(*opened(), "history");
    counting->clear();
    EXPECT_EQ(listed(*opened(), "notes"), withoutIndex("notes").first);
    EXPECT_EQ(noteReads(), 0);
    counting->clear();
    EXPECT_EQ(listed(*opened(), "history"), withoutIndex("history").first);
    EXPECT_EQ(noteReads(), 0);
}

// A note file whose etag is not the one the index knows is opened again: the listing gives
// what a library without an index gives, having opened only what changed.
TEST_F(EncryptedFSNameIndexTest, ANoteChangedBehindTheIndexsBackIsReadAgain) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string changed; // the plain path of the note file changed
        bool listedAfter;
        // Opened besides the changed file: a file mapped through its conflict copy was never
        // opened, so the index cannot vouch for it once the copy no longer does.
        std::string alsoRead = "";
    };
    const Case cases[] = {
        {"new content, same id", [&] { store(notePath(otherNoteId), noteJson(otherNoteId, "edited")); },
         notePath(otherNoteId), true},
        {"another note's id", [&] { store(notePath(otherNoteId), noteJson(thirdNoteId)); },
         notePath(otherNoteId), false},
        {"not JSON any more", [&] { store(notePath(otherNoteId), "{"); }, notePath(otherNoteId), false},
        {"sealed under another key",
         [&] {
             EncryptedFS other(inner, keyOf(9));
             auto stored = storedOf(notePath(otherNoteId));
             inner->write(stored, other.sealForStore(stored, asBytes(noteJson(otherNoteId))),
                          IfMatch::none());
         },
         notePath(otherNoteId), false},
        {"a conflict copy given another id", [&] { store(notePath(noteId, " 2"), noteJson(thirdNoteId)); },
         notePath(noteId, " 2"), false, notePath(noteId)},
        {"a note removed", [&] { inner->remove(storedOf(notePath(thirdNoteId)), std::nullopt); }, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        fs::remove(indexFile);
        storeLibrary();
        listed(*opened());
        c.change();
        auto expected = withoutIndex().first;
        if (!c.changed.empty()) {
            EXPECT_EQ(expected.contains(c.changed), c.listedAfter);
        }

        counting->clear();
        EXPECT_EQ(listed(*opened()), expected);
        std::map<std::string, int> changedRead;
        for (const auto& path : {c.changed, c.alsoRead})
            if (!path.empty()) changedRead[storedOf(path)] = 1;
        EXPECT_EQ(noteReadCounts(), changedRead);

        // The index follows what was opened: the next opening opens only what still fails.
        counting->clear();
        EXPECT_EQ(listed(*opened()), expected);
        EXPECT_EQ(noteReads(), c.changed.empty() || c.listedAfter ? 0 : 1);
    }
}

// An index that cannot be used is no index: the listing opens the notes, gives what a library
// without an index gives, and writes the index anew.
TEST_F(EncryptedFSNameIndexTest, AnUnusableIndexIsRebuiltFromTheNotes) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(indexFile); }},
        {"damaged",
         [&] {
             auto bytes = files::readAll(indexFile);
             bytes[bytes.size() - 5] ^= 0x40;
             files::writeAtomic(indexFile, bytes);
         }},
        // Another library's index naming these very files wrongly: it must not be believed.
        {"another library's",
         [&] {
             NoteNameIndex::Entries wrong;
             for (const auto& [path, entry] : index(key)->load())
                 wrong[path] = {std::string(thirdNoteId), entry.etag};
             index(key, "01HZX3Q8V5K2M9N4P6R7S8T9AB")->save(wrong);
         }},
        {"made under another key", [&] { index(keyOf(7))->save(index(key)->load()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        fs::remove(indexFile);
        storeLibrary();
        listed(*opened());
        auto built = index(key)->load();
        ASSERT_FALSE(built.empty());
        c.spoil();
        auto [expected, coldReads] = withoutIndex();

        counting->clear();
        EXPECT_EQ(listed(*opened()), expected);
        EXPECT_EQ(noteReadCounts(), coldReads);
        EXPECT_EQ(index(key)->load(), built);
    }
}

TEST_F(EncryptedFSNameIndexTest, ANoteNotDownloadedKeepsItsStoredNameWhateverTheIndexKnows) {
    storeLibrary();
    listed(*opened());
    auto stored = storedOf(notePath(otherNoteId));
    cloud->setStatus(absolute(stored), {.downloaded = false, .hasConflicts = false, .cloudItem = true});
    // A new folder object, as after a relaunch: it asks the cloud drive afresh.
    EncryptedFS relaunched(std::make_shared<FolderFS>(root, cloud), key, index(key));
    auto paths = listed(relaunched);
    EXPECT_TRUE(paths.contains(stored));
    EXPECT_FALSE(paths.contains(notePath(otherNoteId)));
}

TEST_F(EncryptedFSNameIndexTest, TheIndexIsNeverWrittenInTheLibrary) {
    storeLibrary();
    auto before = storedFiles();
    auto library = opened();
    listed(*library);
    listed(*library, "history");
    library->read(notePath(noteId));
    EXPECT_EQ(storedFiles(), before);
    EXPECT_TRUE(fs::is_regular_file(indexFile));
}

TEST_F(EncryptedFSNameIndexTest, AnIndexThatCannotBeWrittenOnlyCostsTheNextOpening) {
    storeLibrary();
    fs::create_directories(indexFile); // a folder where the file would go
    EXPECT_EQ(listed(*opened()), libraryPaths());
    counting->clear();
    EXPECT_EQ(listed(*opened()), libraryPaths());
    EXPECT_EQ(noteReadCounts(), withoutIndex().second);
}

} // namespace
