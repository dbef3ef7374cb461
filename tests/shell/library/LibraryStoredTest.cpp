/*
 * Checks how the stored library choice is read, saved and removed, and what starting and
 * forgetting do with it. loadStored turns the file at storedFile() into a choice or nothing;
 * saveStored writes the file and keeps the same value in memory, where stored() finds it. start()
 * leads from a stored choice to an open library with its manifest and watcher, and forgetLibrary()
 * takes these down again together with the journal named after the library id.
 */
#include "LibraryServiceFixture.hpp"

#include "shell/library/LibraryTexts.hpp"

using namespace quorin;
using namespace quorin::testing;
using Code = LibraryError::Code;

namespace {

const std::string goodId = "01HK153X000000000000000000";

TEST_F(LibraryPartsTest, StoredChoicesThatFailTheChecksCountAsNone) {
    // Converted to an integer, both true and 1.5 would become 1, so the loader has to check the
    // JSON type of the version before it compares the number.
    const std::pair<std::string, std::string> cases[] = {
        {"version 2", R"({"v":2,"kind":"device","libraryId":"abc"})"},
        {"unknown kind", R"({"v":1,"kind":"onedrive","libraryId":"abc"})"},
        {"id of 65 characters", R"({"v":1,"kind":"device","libraryId":")" + std::string(65, 'a') + "\"}"},
        {"id with a space", R"({"v":1,"kind":"device","libraryId":"a b"})"},
        {"id missing", R"({"v":1,"kind":"device"})"},
        {"version as text", R"({"v":"1","kind":"device","libraryId":"abc"})"},
        {"version as true", R"({"v":true,"kind":"device","libraryId":"abc"})"},
        {"version 1.5", R"({"v":1.5,"kind":"device","libraryId":"abc"})"},
        {"bookmark as a number", R"({"v":1,"kind":"folder","libraryId":"abc","bookmark":3})"},
        {"move without kind", R"({"v":1,"kind":"device","libraryId":"abc","move":{"sub":"x"}})"},
        {"move as text", R"({"v":1,"kind":"device","libraryId":"abc","move":"icloud"})"},
        {"an array", R"([{"v":1,"kind":"device","libraryId":"abc"}])"},
        {"not JSON", "{\"v\":1,"},
    };
    for (const auto& [label, text] : cases) {
        fs::create_directories(data);
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before loadStored reads it. Opening truncates, so nothing is left over from a
        // longer earlier case.
        std::ofstream(storedFile(), std::ios::binary) << text;
        EXPECT_EQ(on([&] { return parts->choice.loadStored(); }), std::nullopt) << label;
        EXPECT_EQ(contents(storedFile()), text) << label << ": the file is left as it is";
    }
}

TEST_F(LibraryPartsTest, StoredChoiceLoadsWithUnknownKeysAndNulls) {
    // The unknown keys extra and sub2 are passed over, while a known key of the wrong type, such
    // as the numeric bookmark above, voids the whole choice.
    putStored({{"v", 1},
               {"kind", "folder"},
               {"libraryId", goodId},
               {"bookmark", "L2hvbWU="},
               {"sub", "Quorin Library"},
               {"move", {{"kind", "device"}, {"bookmark", nullptr}}},
               {"encryptionJob", "encrypt"},
               {"extra", {1, 2, 3}},
               {"sub2", nullptr}});
    auto loaded = on([&] { return parts->choice.loadStored(); });
    ASSERT_TRUE(loaded);
    Stored expected;
    expected.kind = "folder";
    expected.libraryId = goodId;
    expected.bookmark = "L2hvbWU=";
    expected.sub = "Quorin Library";
    // The null bookmark and the missing sub both end as nullopt.
    expected.move = Stored::Move{"device", std::nullopt, std::nullopt};
    expected.encryptionJob = "encrypt";
    EXPECT_EQ(*loaded, expected);
}

TEST_F(LibraryPartsTest, SavedChoiceIsCompactPrivateAndLeavesOutWhatIsAbsent) {
    Stored choice;
    choice.kind = "folder";
    choice.libraryId = goodId;
    choice.bookmark = "L2hvbWU=";
    choice.move = Stored::Move{"device", std::nullopt, std::nullopt};
    on([&] { parts->choice.saveStored(choice); });

    // The comparison is exact to the byte: keys sorted at both levels, no spaces, and sub and
    // encryptionJob left out rather than written as null. The version is in the file although the
    // test never sets one.
    EXPECT_EQ(contents(storedFile()), R"({"bookmark":"L2hvbWU=","kind":"folder","libraryId":")" + goodId +
                                          R"(","move":{"kind":"device"},"v":1})");
    EXPECT_EQ(modeOf(storedFile()), 0600u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(on([&] { return parts->choice.loadStored(); }), choice);
    EXPECT_EQ(parts->choice.stored(), choice);
}

TEST_F(LibraryPartsTest, SavingNoChoiceRemovesTheFileOrFindsNoneToRemove) {
    on([&] { parts->choice.saveStored(std::nullopt); });
    EXPECT_EQ(parts->choice.stored(), std::nullopt);
    EXPECT_FALSE(fs::exists(storedFile()));

    Stored choice;
    choice.kind = "device";
    choice.libraryId = goodId;
    on([&] { parts->choice.saveStored(choice); });
    ASSERT_TRUE(fs::exists(storedFile()));
    on([&] { parts->choice.saveStored(std::nullopt); });
    EXPECT_FALSE(fs::exists(storedFile()));
    EXPECT_EQ(parts->choice.stored(), std::nullopt);
}

// The inner x keeps the folder from being empty, so a plain remove of that path fails just as
// writing a file there does. The error must not reach the caller, and the copy in memory is set
// all the same.
TEST_F(LibraryPartsTest, AFailedWriteKeepsTheChoiceInMemory) {
    // A folder where the file should be: the write fails, the process goes on with its choice.
    fs::create_directories(storedFile() / "x");
    Stored choice;
    choice.kind = "device";
    choice.libraryId = goodId;
    EXPECT_NO_THROW(on([&] { parts->choice.saveStored(choice); }));
    EXPECT_EQ(parts->choice.stored(), choice);
}

// opened() says that start has run, not that a library is open: it is true here while base() is
// null. That flag makes the second start return without reading the file again.
TEST_F(LibraryPartsTest, StartRunsOnceEvenWithoutAChoice) {
    on([&] { parts->setup.start(); });
    EXPECT_TRUE(parts->setup.opened());
    EXPECT_EQ(parts->choice.stored(), std::nullopt);

    // A choice made by another process after the first start is not picked up by a second one.
    plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    EXPECT_EQ(parts->choice.stored(), std::nullopt);
    EXPECT_EQ(parts->open.base(), nullptr);
}

TEST_F(LibraryPartsTest, StartOpensTheStoredLibrary) {
    auto id = plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    ASSERT_TRUE(parts->choice.stored());
    EXPECT_EQ(parts->choice.stored()->libraryId, id);
    ASSERT_NE(parts->open.base(), nullptr);
    EXPECT_EQ(parts->open.base()->root(), deviceFolder);
    ASSERT_TRUE(parts->open.manifest());
    EXPECT_EQ((*parts->open.manifest())["libraryId"], id);
    EXPECT_NE(parts->open.watcher(), nullptr);
}

TEST_F(LibraryPartsTest, StartStillOpensTheLibraryWhenARecordedMoveFails) {
    auto id = plainDeviceLibrary();
    // This replaces the choice the helper stored, with the same library id and a move added. The
    // failing move may neither throw out of start nor keep the library from opening.
    putStored({{"v", 1}, {"kind", "device"}, {"libraryId", id}, {"move", {{"kind", "icloud"}}}});
    on([&] { parts->setup.start(); });
    EXPECT_NE(parts->open.base(), nullptr);
    EXPECT_TRUE(parts->open.manifest());
    ASSERT_TRUE(parts->choice.stored());
    EXPECT_TRUE(parts->choice.stored()->move) << "the move stays recorded for the next start";
}

TEST_F(LibraryPartsTest, ForgettingRemovesTheChoiceTheJournalAndClosesTheLibrary) {
    auto id = plainDeviceLibrary();
    on([&] { parts->setup.start(); });
    auto journalFile = journalPath(data, id);
    on([&] { parts->choice.journal().append(asBytes("record")); });
    // Without this check, the missing file after forgetting would not prove that anything was
    // removed.
    ASSERT_TRUE(fs::exists(journalFile));
    // A second journal in the same place shows that removal goes by the stored id and does not
    // sweep up every journal.
    auto otherJournal = journalPath(data, "someOtherLibrary");
    std::ofstream(otherJournal) << "kept";

    on([&] { parts->setup.forgetLibrary(); });
    EXPECT_FALSE(fs::exists(journalFile));
    EXPECT_TRUE(fs::exists(otherJournal));
    EXPECT_FALSE(fs::exists(storedFile()));
    EXPECT_EQ(parts->choice.stored(), std::nullopt);
    EXPECT_EQ(parts->open.base(), nullptr);
    EXPECT_EQ(parts->open.manifest(), std::nullopt);
    EXPECT_EQ(parts->open.watcher(), nullptr);
    EXPECT_TRUE(fs::exists(deviceFolder / "quorin-library.json")) << "the library folder itself stays";
}

// With no valid choice there is no id to build a journal path from, so journal-abc.bin stays even
// though the unreadable text names abc.
TEST_F(LibraryPartsTest, ForgettingWithoutAChoiceRemovesNoJournalButStillTheFile) {
    fs::create_directories(data / "library");
    auto journalFile = data / "library" / "journal-abc.bin";
    std::ofstream(journalFile) << "kept";
    // Unreadable as a choice, and still removed.
    std::ofstream(storedFile()) << R"({"v":2,"kind":"device","libraryId":"abc"})";

    on([&] { parts->setup.forgetLibrary(); });
    EXPECT_TRUE(fs::exists(journalFile));
    EXPECT_FALSE(fs::exists(storedFile()));
}

TEST_F(LibraryPartsTest, JournalBelongsToTheStoredId) {
    EXPECT_EQ(thrownBy([&] { on([&] { parts->choice.journal(); }); }),
              LibraryError(Code::notSetUp, "No library has been set up on this device."));

    Stored choice;
    choice.kind = "device";
    choice.libraryId = "first";
    on([&] { parts->choice.saveStored(choice); });
    // The address is compared because journal() hands out a reference: as long as the id stays the
    // same, repeated calls must give the same object.
    auto* first = on([&] { return &parts->choice.journal(); });
    EXPECT_EQ(first, on([&] { return &parts->choice.journal(); }));
    EXPECT_EQ(first->url(), data / "library" / "journal-first.bin");
    // A journal to which nothing has been appended reports -1 as its end, not 0.
    EXPECT_EQ(first->end(), -1);

    // A new id makes journal() switch to another file. The earlier pointer is not used past this
    // point.
    choice.libraryId = "second";
    on([&] { parts->choice.saveStored(choice); });
    auto* second = on([&] { return &parts->choice.journal(); });
    EXPECT_EQ(second->url(), data / "library" / "journal-second.bin");
}

TEST_F(LibraryPartsTest, ProductionIterationCount) {
    EXPECT_EQ(LibraryService::defaultIterations, 600'000);
    auto fresh = LibraryService::make(environment());
    EXPECT_EQ(fresh->iterations, 600'000);
    auto freshParts =
        std::make_unique<LibraryParts>(environment(), onChanges, onCloudWant, fresh->iterations);
    EXPECT_FALSE(freshParts->setup.opened());
    EXPECT_FALSE(fs::exists(storedFile())) << "nothing is read or written before start";
    // Both destructors run on the queue, the parts before the service, and sync returns only when
    // they are done.
    queue.sync([&] {
        freshParts.reset();
        fresh.reset();
    });
}

} // namespace
