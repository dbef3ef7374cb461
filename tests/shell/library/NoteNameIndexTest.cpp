/*
 * Checks an encrypted index file that maps note paths to a pair of strings, by saving it and
 * loading it back. The fixture makes a new index object for each call, so what passes from a save
 * to a load goes through the file on disk. One test spoils a good file in many ways and expects an
 * empty result from each, not an error. The last test needs no index file and checks only which
 * data folders are accepted for a given library folder.
 */
#include "shell/library/NoteNameIndex.hpp"
#include "platform/Files.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <sys/stat.h>

using namespace quorin;

namespace {

namespace fs = std::filesystem;

// Fills 32 bytes with consecutive values: keyOf(1) is 1 to 32 and keyOf(2) is 2 to 33, so the two
// keys differ in every byte.
Bytes keyOf(std::uint8_t first) {
    Bytes key(32);
    std::iota(key.begin(), key.end(), first);
    return key;
}

const std::string libraryId = "01HZX3Q8V5K2M9N4P6R7S8T9AA";
const Bytes libraryKey = keyOf(1);

class NoteNameIndexTest : public ::testing::Test {
  protected:
    // Returns a fresh object each time, so a load cannot be answered from what an earlier save
    // left in memory.
    NoteNameIndex index() const { return NoteNameIndex(file, libraryId, libraryKey); }

    // The first two entries share an id under different paths: entries are keyed by path, and both
    // must survive the round trip.
    static NoteNameIndex::Entries sample() {
        return {
            {"notes/0123456789abcdefghjkmnpqrs.qnote", {"01HZX3Q8V5K2M9N4P6R7S8T9VW", "1a-2b-3c"}},
            {"notes/0123456789abcdefghjkmnpqrs 2.qnote", {"01HZX3Q8V5K2M9N4P6R7S8T9VW", "1d-2b-3c"}},
            {"notes/zyxwvtsrqpnmkjhgfedcba9876.qnote", {"note-two", "9-9-9"}},
        };
    }

    quorin::testing::TempFolder temp;
    // Built from temp, so it must stay declared after it. The data folder is not made here, so the
    // first save has to create it.
    fs::path file = temp.path / "data" / NoteNameIndex::fileName;
};

TEST_F(NoteNameIndexTest, SavedEntriesLoadBackSealedAndPrivate) {
    index().save(sample());
    EXPECT_EQ(index().load(), sample());
    // The note ids are not to be read off the data folder.
    auto bytes = toString(files::readAll(file));
    EXPECT_EQ(bytes.find("01HZX3Q8V5K2M9N4P6R7S8T9VW"), std::string::npos);
    EXPECT_EQ(bytes.find("note-two"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(NoteNameIndexTest, SavingReplacesTheWholeIndex) {
    index().save(sample());
    NoteNameIndex::Entries one{{"notes/a.qnote", {"a", "1-1-1"}}};
    index().save(one);
    EXPECT_EQ(index().load(), one);
    index().save({});
    EXPECT_TRUE(index().load().empty());
}

// Only the offending entries are dropped, one for a tab in its path and one for a line break in
// its second field; the rest of the same save must still arrive.
TEST_F(NoteNameIndexTest, FieldsThatCannotBeWrittenAreLeftOut) {
    auto entries = sample();
    entries["notes/with\ttab.qnote"] = {"id", "1-1-1"};
    entries["notes/b.qnote"] = {"id", "line\nbreak"};
    index().save(entries);
    EXPECT_EQ(index().load(), sample());
}

// Anything but an intact index of this library under this key is no index at all.
TEST_F(NoteNameIndexTest, UnusableIndexFilesLoadEmpty) {
    // Counts from the end starting at 1, so flip(1) changes the last byte; 0 would index past the
    // end. The XOR changes a single bit and leaves the length as it was.
    auto flip = [this](std::size_t fromEnd) {
        auto bytes = files::readAll(file);
        bytes[bytes.size() - fromEnd] ^= 1;
        files::writeAtomic(file, bytes);
    };
    auto rewrite = [this](const std::function<void(std::string&)>& change) {
        auto text = toString(files::readAll(file));
        change(text);
        files::writeAtomic(file, asBytes(text));
    };
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // The header cases rely on the library id standing readable in the file with a line break
    // after it: replacing "AA" with "AB" there gives another id of the same length. The cases that
    // save under another id or key leave a file that is intact in itself but not for this reader.
    const Case cases[] = {
        {"missing", [this] { fs::remove(file); }},
        {"empty", [this] { files::writeAtomic(file, {}); }},
        {"a flipped tag byte", [&] { flip(1); }},
        {"a flipped sealed byte", [&] { flip(20); }},
        {"cut short", [&] { rewrite([](std::string& text) { text.resize(text.size() - 1); }); }},
        {"header only", [&] { rewrite([](std::string& text) { text.resize(text.find('\n', 6) + 26); }); }},
        {"another library id written in its header",
         [&] { rewrite([](std::string& text) { text.replace(text.find("AA\n"), 2, "AB"); }); }},
        {"another library's index",
         [this] { NoteNameIndex(file, "01HZX3Q8V5K2M9N4P6R7S8T9AB", libraryKey).save(sample()); }},
        {"another key's index", [this] { NoteNameIndex(file, libraryId, keyOf(2)).save(sample()); }},
        {"a folder in its place",
         [this] {
             // The file has to go first, since a folder cannot be created where a file of that
             // name exists.
             fs::remove(file);
             fs::create_directories(file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears a folder as well as a file and accepts a missing path, so no case depends on the
        // one before it. The good save that follows makes sure an empty load comes from the
        // spoiling alone.
        fs::remove_all(file);
        index().save(sample());
        c.spoil();
        EXPECT_TRUE(index().load().empty());
    }
}

TEST_F(NoteNameIndexTest, ADamagedIndexIsWrittenAnewBySaving) {
    // No save has run yet in this test, so the folder for the damaged file is made by hand.
    fs::create_directories(file.parent_path());
    files::writeAtomic(file, asBytes("not an index"));
    index().save(sample());
    EXPECT_EQ(index().load(), sample());
}

TEST(NoteNameIndexPlaceTest, TheIndexNeverLiesInTheLibraryFolder) {
    quorin::testing::TempFolder temp;
    fs::create_directories(temp.path / "data" / "Cloud libraries" / "dropbox");
    fs::create_directories(temp.path / "Documents" / "Library" / "data");
    fs::create_symlink(temp.path / "Documents" / "Library", temp.path / "link");
    struct Case {
        fs::path data;
        fs::path library;
        bool placed;
    };
    // A library inside the data folder is fine; a data folder inside the library, or equal to it,
    // is refused. The last two cases reach the library through a link and through "..", so
    // comparing the paths as written would miss them.
    const Case cases[] = {
        {temp.path / "data", temp.path / "Documents" / "Library", true},
        {temp.path / "data", temp.path / "data" / "Cloud libraries" / "dropbox", true},
        {temp.path / "Documents" / "Library" / "data", temp.path / "Documents" / "Library", false},
        {temp.path / "Documents" / "Library", temp.path / "Documents" / "Library", false},
        {temp.path / "link" / "data", temp.path / "Documents" / "Library", false},
        {temp.path / "Documents" / "Library" / ".." / "Library" / "data", temp.path / "Documents" / "Library",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.string() + " | " + c.library.string());
        auto place = NoteNameIndex::placeFor(c.data, c.library);
        EXPECT_EQ(place.has_value(), c.placed);
        if (place) {
            // The place is given with links resolved, and the temporary folder's own path may run
            // through one, so the expected path is resolved too.
            EXPECT_EQ(*place, fs::weakly_canonical(c.data) / NoteNameIndex::fileName);
        }
    }
}

} // namespace
