/*
 * Drives Spotlight as a whole against an index in memory and a loop run by hand. Spotlight keeps
 * two stores in step: the index, which is searched, and a record per place in Defaults, which
 * tells pages what is already known. Tests send batches through indexBatch, switch failures on in
 * the index and compare both stores afterwards. The tests for opening a note read the calls that
 * reached the callbacks. Work that Spotlight starts on its own needs a turn of the loop before its
 * effects can be checked.
 */
#include "shell/search/Spotlight.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemorySearchIndex.hpp"
#include "shell/search/SpotlightMethods.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quorin;
using namespace quorin::search;
using json::Json;

namespace {

// Keeps what is sent to a page so that a test can read it; one instance stands for one main
// window.
struct RecordingEvents final : BridgeEvents {
    void emit(const std::string& plugin, const std::string& event, Json data) override {
        sent.push_back({plugin, event, std::move(data)});
    }
    struct Sent {
        std::string plugin;
        std::string event;
        Json data;
    };
    std::vector<Sent> sent;
};

class SpotlightTest : public ::testing::Test {
  protected:
    // Returns when the loop has nothing left to do, so the effects of the task can be checked on
    // the next line.
    void run(Task<void> task) {
        spawn(loop, std::move(task));
        loop.runUntilIdle();
    }
    // Goes through indexBatch as a page's call does, so its limits and its handling of odd values
    // apply here too.
    void index(const std::string& place, const Json& options) {
        auto batch = indexBatch(options);
        run(spotlight.indexNotes(place, std::move(batch.notes), std::move(batch.keep),
                                 std::move(batch.remove)));
    }
    Json record(const std::string& place) { return spotlight.indexedRecord(place); }
    std::set<std::string> recordIds(const std::string& place) {
        std::set<std::string> ids;
        const auto entries = record(place);
        for (const auto& [id, entry] : entries.items())
            ids.insert(id);
        return ids;
    }
    // Writes the whole settings object, replacing whatever was stored under that key.
    void switchSearch(bool on) { defaults.set("quorin.desktop.settings", {{"spotlight", on}}); }

    quorin::testing::TempFolder folder;
    ManualRunLoop loop;
    Defaults defaults{folder.path / "defaults.json"};
    MemorySearchIndex memory;
    std::set<std::string> existing{"library"};
    std::optional<std::string> current;
    std::vector<std::optional<std::string>> shown;
    std::vector<std::pair<std::string, std::string>> switches;
    std::vector<std::shared_ptr<RecordingEvents>> mains;
    bool launched = true;
    std::vector<std::function<void()>> deferred;
    // The callbacks read the members at the time of the call, so a test can change current,
    // existing, mains or launched after Spotlight is built.
    Spotlight spotlight{
        {loop, defaults, memory, std::nullopt},
        {
            .currentPlace = [this] { return current; },
            .hasPlace = [this](const std::string& place) { return existing.contains(place); },
            .showMain = [this](const std::optional<std::string>& path) { shown.push_back(path); },
            .hasMainWindow = [this] { return !mains.empty(); },
            .switchTo = [this](const std::string& place,
                               const std::string& path) { switches.emplace_back(place, path); },
            .mainEvents =
                [this] {
                    // Copied into a vector of the base type, since a vector of pointers to a
                    // derived class does not convert to one.
                    std::vector<std::shared_ptr<BridgeEvents>> events(mains.begin(), mains.end());
                    return events;
                },
            .launched = [this] { return launched; },
            .afterLaunch = [this](std::function<void()> work) { deferred.push_back(std::move(work)); },
        }};
};

Json noteObject(const std::string& id, const std::string& stamp = "v1") {
    return {{"id", id}, {"title", "Note " + id}, {"text", "words of " + id}, {"stamp", stamp}};
}

TEST_F(SpotlightTest, ABatchIndexesItsNotesAndRecordsFiveValuesEach) {
    index("library", {{"items", {noteObject("a1"), {{"id", "b2"}, {"title", ""}, {"updatedAt", 5}}}}});
    EXPECT_EQ(memory.ids(), (std::vector<std::string>{"library\x1f"
                                                      "a1",
                                                      "library\x1f"
                                                      "b2"}));
    // The index gets "Untitled", while the record below keeps the empty title as it came, so the
    // substitute is not mistaken for a real title.
    EXPECT_EQ(memory
                  .find("library\x1f"
                        "b2")
                  ->title,
              "Untitled");
    EXPECT_EQ(memory
                  .find("library\x1f"
                        "a1")
                  ->domain,
              "com.quorin.notes.library");
    // Values the page left out are recorded with their defaults: an empty stamp and location,
    // false and 0.
    EXPECT_EQ(record("library"),
              (Json{{"a1", {{"s", "v1"}, {"t", "Note a1"}, {"l", ""}, {"b", false}, {"u", 0.0}}},
                    {"b2", {{"s", ""}, {"t", ""}, {"l", ""}, {"b", false}, {"u", 5.0}}}}));
    EXPECT_EQ(spotlight.stateForPage("library"),
              (Json{{"enabled", true}, {"known", {{"a1", "v1"}, {"b2", ""}}}}));
}

TEST_F(SpotlightTest, KeepAndRemoveDecideWhatGoes) {
    // A note outside the batch goes if it is listed in remove or if a keep list exists without it.
    // "zz" is requested for deletion although it was not recorded, the number 7 is ignored, and a
    // note of the batch wins over a remove that names it.
    const struct {
        const char* name;
        Json options;
        std::vector<std::string> deleted;
        std::set<std::string> recorded;
    } cases[] = {
        {"an empty keep list drops every other note",
         {{"items", {noteObject("c3"), noteObject("d4")}}, {"keep", Json::array()}},
         {"library\x1f"
          "a1",
          "library\x1f"
          "b2"},
         {"c3", "d4"}},
        {"no keep list drops only the removed",
         {{"items", {noteObject("c3")}}, {"remove", {"b2", 7, "zz"}}},
         {"library\x1f"
          "b2",
          "library\x1f"
          "zz"},
         {"a1", "c3"}},
        {"a note of the batch is never deleted by it",
         {{"items", {noteObject("a1", "v2")}}, {"remove", {"a1"}}},
         {},
         {"a1", "b2"}},
        {"a keep list keeps what it names",
         {{"keep", {"b2"}}},
         {"library\x1f"
          "a1"},
         {"b2"}},
        {"an entry that is no object leaves no notes, but the deletions still happen",
         {{"items", {noteObject("c3"), "c3"}}, {"remove", {"a1"}}},
         {"library\x1f"
          "a1"},
         {"b2"}},
    };
    for (const auto& row : cases) {
        // Each row starts from a1 and b2 alone, so both the record and the index are reset first.
        defaults.remove("spotlight.indexed.library");
        memory = {};
        index("library", {{"items", {noteObject("a1"), noteObject("b2")}}});
        // Forgets the requests of the setup, so what is read below comes from the row's batch.
        memory.requests.clear();
        index("library", row.options);
        std::vector<std::string> deleted;
        // Stays empty when no deletion was requested, which is what the row without deletions
        // expects.
        for (const auto& request : memory.requests)
            if (request.kind == "remove") deleted = request.names;
        EXPECT_EQ(deleted, row.deleted) << row.name;
        EXPECT_EQ(recordIds("library"), row.recorded) << row.name;
    }
    // The last row did not send b2, so its stamp is still the one from the setup.
    EXPECT_EQ(record("library")["b2"]["s"], "v1");
}

TEST_F(SpotlightTest, OnlyTheFirstFiftyItemsOfABatchAreRead) {
    Json items = Json::array();
    // Numbered from n0, so the 51st item is n50, the one that must be missing.
    for (int i = 0; i < 51; ++i)
        items.push_back(noteObject("n" + std::to_string(i)));
    index("library", {{"items", items}});
    EXPECT_EQ(memory.stored.size(), 50u);
    EXPECT_FALSE(memory.find("library\x1f"
                             "n50"));
}

TEST_F(SpotlightTest, AnInvalidNoteIsSkippedAndTheOthersGoIn) {
    // Three ids break a rule each: a space, a letter outside ASCII, and 65 characters. The fourth
    // has exactly 64 and goes in.
    index("library", {{"items",
                       {noteObject("has space"), noteObject("m\u00fcll"), noteObject(std::string(65, 'x')),
                        noteObject(std::string(64, 'y'))}}});
    EXPECT_EQ(memory.ids(), std::vector<std::string>{"library\x1f" + std::string(64, 'y')});
    EXPECT_EQ(recordIds("library"), std::set<std::string>{std::string(64, 'y')});
}

// The record changes only after both the additions and the deletions have succeeded. Otherwise a
// page would be told that notes are known which the index may not hold.
TEST_F(SpotlightTest, AFailedIndexRequestChangesNothingElse) {
    index("library", {{"items", {noteObject("a1")}}});
    const auto before = record("library");
    memory.failAdd = true;
    memory.requests.clear();
    index("library", {{"items", {noteObject("b2")}}, {"keep", Json::array()}});
    // One request means that the failed addition stopped the batch before any deletion; the empty
    // keep list would otherwise have removed a1.
    EXPECT_EQ(memory.requests.size(), 1u);
    EXPECT_EQ(record("library"), before);

    memory.failAdd = false;
    memory.failRemove = true;
    index("library", {{"items", {noteObject("b2")}}, {"keep", Json::array()}});
    // Here the addition succeeded and the deletion failed. The record still stays as it was, so b2
    // does not count as known.
    EXPECT_EQ(record("library"), before);
    EXPECT_EQ(spotlight.stateForPage("library")["known"], (Json{{"a1", "v1"}}));
}

TEST_F(SpotlightTest, WithSearchOffNothingIsIndexedAndNothingIsKnown) {
    index("library", {{"items", {noteObject("a1")}}});
    switchSearch(false);
    memory.requests.clear();
    index("library", {{"items", {noteObject("b2")}}, {"keep", Json::array()}});
    // Neither the addition nor the deletions of the batch are sent while search is off.
    EXPECT_TRUE(memory.requests.empty());
    // The record survives the switch but is hidden from pages, which are told that nothing is
    // known.
    EXPECT_EQ(recordIds("library"), std::set<std::string>{"a1"});
    EXPECT_EQ(spotlight.stateForPage("library"), (Json{{"enabled", false}, {"known", Json::object()}}));
    switchSearch(true);
    EXPECT_EQ(spotlight.stateForPage("library")["enabled"], true);
}

TEST_F(SpotlightTest, AnEntryWithoutAStampIsKnownWithAnEmptyOne) {
    // Three broken entries: no stamp, no object at all, and a stamp that is a number. Each id
    // stays known with an empty stamp.
    defaults.set("spotlight.indexed.library", {{"a1", {{"t", "x"}}}, {"b2", "odd"}, {"c3", {{"s", 4}}}});
    EXPECT_EQ(spotlight.stateForPage("library")["known"], (Json{{"a1", ""}, {"b2", ""}, {"c3", ""}}));
}

TEST_F(SpotlightTest, ACustomDataFolderPutsItsTagIntoTheDomain) {
    // The tag sits between the fixed prefix and the place, so the same place in two data folders
    // gets two domains.
    Spotlight tagged{{loop, defaults, memory, std::string("0a1b2c3d")}, {}};
    EXPECT_EQ(tagged.domain("library"), "com.quorin.notes.0a1b2c3d.library");
    EXPECT_EQ(spotlight.domain("library"), "com.quorin.notes.library");
}

TEST_F(SpotlightTest, ForgettingAPlaceDropsItsRecordEvenWhenTheIndexFails) {
    index("library", {{"items", {noteObject("a1")}}});
    index("acct:u1", {{"items", {noteObject("b2")}}});
    memory.failRemoveDomain = true;
    // The index refuses, yet the record goes. The item itself stays behind, as the last check
    // shows: a1 is still stored, while b2, forgotten without a failure, is gone.
    run(spotlight.forget("library"));
    EXPECT_EQ(spotlight.indexedPlaces(), std::vector<std::string>{"acct:u1"});
    memory.failRemoveDomain = false;
    run(spotlight.forget("acct:u1"));
    EXPECT_TRUE(spotlight.indexedPlaces().empty());
    EXPECT_EQ(memory.ids(), std::vector<std::string>{"library\x1f"
                                                     "a1"});
}

TEST_F(SpotlightTest, TheOneTimeResetEmptiesTheIndexOnceAndMarksVersionTwo) {
    index("library", {{"items", {noteObject("a1")}}});
    index("acct:u1", {{"items", {noteObject("b2")}}});
    // No version is stored yet, so the reset runs, clears both stores for all places and then
    // stores version 2.
    run(spotlight.migrate());
    EXPECT_TRUE(memory.stored.empty());
    EXPECT_TRUE(spotlight.indexedPlaces().empty());
    EXPECT_EQ(defaults.value("spotlight.version"), Json(2));
    index("library", {{"items", {noteObject("a1")}}});
    memory.requests.clear();
    run(spotlight.migrate());
    // With version 2 stored the second call does not touch the index, so the note added in between
    // survives.
    EXPECT_TRUE(memory.requests.empty());
    EXPECT_EQ(memory.ids(), std::vector<std::string>{"library\x1f"
                                                     "a1"});
}

TEST_F(SpotlightTest, PlacesThatNoLongerExistArePrunedButDefaultStays) {
    // Of these places existing contains just "library". "default" is kept although hasPlace denies
    // it, and "acct:gone" loses both its record and its items.
    for (const auto* place : {"library", "acct:gone", "default"})
        index(place, {{"items", {noteObject("a1")}}});
    run(spotlight.pruneMissingPlaces());
    EXPECT_EQ(spotlight.indexedPlaces(), (std::vector<std::string>{"default", "library"}));
    EXPECT_FALSE(memory.find("acct:gone\x1f"
                             "a1"));
    EXPECT_TRUE(memory.find("default\x1f"
                            "a1"));
}

TEST_F(SpotlightTest, StartPrunesAtEverySwitchAndResetsThenPrunesAtLaunch) {
    Spotlight::PlacesSwitched switched;
    Spotlight::LaunchSteps steps;
    spotlight.start(switched, steps);
    // Starting twice must not register the callbacks twice, or each switch would prune two times
    // over.
    spotlight.start(switched, steps);
    ASSERT_EQ(switched.size(), 1u);
    ASSERT_EQ(steps.size(), 1u);

    // With version 2 in place no reset is due, so what happens next can be put down to the switch.
    defaults.set("spotlight.version", 2);
    index("acct:gone", {{"items", {noteObject("a1")}}});
    switched.front()(std::string("library"));
    // The switch callback only starts the pruning; it takes a turn of the loop to finish.
    loop.runUntilIdle();
    EXPECT_TRUE(spotlight.indexedPlaces().empty());

    // Makes the reset due again. "library" exists and would survive pruning, so an empty index at
    // the end proves that the launch step did the reset.
    defaults.remove("spotlight.version");
    index("library", {{"items", {noteObject("a1")}}});
    bool ok = false;
    // The references are parameters, not captures, because a coroutine's captures live in the
    // lambda object and not in its frame.
    run([](Spotlight::LaunchSteps& steps, bool& ok) -> Task<void> { ok = co_await steps.front()(); }(steps,
                                                                                                     ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(memory.stored.empty());
    EXPECT_EQ(defaults.value("spotlight.version"), Json(2));
    // start also fills in this hook.
    ASSERT_TRUE(spotlight.openInPlace);
}

TEST_F(SpotlightTest, IndexedNotesComeLatestFirstForEveryPlace) {
    // Sent neither in rising nor falling order, so the result 9, 5, 1 has to come from sorting by
    // time.
    index("library", {{"items",
                       {{{"id", "old"}, {"updatedAt", 1}},
                        {{"id", "new"}, {"updatedAt", 9}},
                        {{"id", "mid"}, {"updatedAt", 5}, {"title", "Mid"}, {"location", "Home"}}}}});
    const auto notes = spotlight.indexedNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].first, "library");
    std::vector<std::string> order;
    for (const auto& note : notes[0].second)
        order.push_back(note.id);
    EXPECT_EQ(order, (std::vector<std::string>{"new", "mid", "old"}));
    // Read back from the record, so there is no text or excerpt, whatever the page sent.
    EXPECT_EQ(notes[0].second[1], (Note{.id = "mid", .title = "Mid", .location = "Home", .updatedAt = 5}));
}

TEST(SpotlightIdentifier, SplitsAtTheFirstSeparatorIntoTwoPiecesThatAreNotEmpty) {
    using Split = std::optional<std::pair<std::string, std::string>>;
    // Splitting and validity are separate steps: a second separator or an id of 65 characters
    // still splits, but then gives no destination. A note of the current place leads Here, one of
    // another place to OtherPlace, which carries that place along with the path.
    const struct {
        std::string identifier;
        Split split;
        std::optional<Destination> destination;
    } cases[] = {
        {"library\x1f"
         "a1",
         Split({"library", "a1"}), Here{"/d/a1"}},
        {"acct:u1\x1f"
         "a1",
         Split({"acct:u1", "a1"}), OtherPlace{"acct:u1", "/d/a1"}},
        {"library\x1f"
         "a\x1f"
         "b",
         Split({"library", "a\x1f"
                           "b"}),
         std::nullopt},
        {"library", std::nullopt, std::nullopt},
        {"\x1f"
         "a1",
         std::nullopt, std::nullopt},
        {"library\x1f", std::nullopt, std::nullopt},
        {"library\x1f" + std::string(65, 'x'), Split({"library", std::string(65, 'x')}), std::nullopt},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(splitIdentifier(row.identifier), row.split) << row.identifier;
        EXPECT_EQ(destination(row.identifier, std::string("library")), row.destination) << row.identifier;
    }
    // Without a current place, "default" counts as the current one.
    EXPECT_EQ(destination("default\x1f"
                          "a1",
                          std::nullopt),
              (std::optional<Destination>(Here{"/d/a1"})));
}

TEST_F(SpotlightTest, ANoteOfTheCurrentPlaceShowsInTheMainWindow) {
    current = "library";
    EXPECT_TRUE(spotlight.open("library\x1f"
                               "a1"));
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{"/d/a1"}));
    // An identifier that leads nowhere returns false and shows nothing, not even an empty window;
    // the count below stays at one.
    EXPECT_FALSE(spotlight.open("library\x1f" + std::string(65, 'x')));
    EXPECT_FALSE(spotlight.open("library"));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SpotlightTest, ANoteOfAnotherPlaceSwitchesToIt) {
    Spotlight::PlacesSwitched switched;
    Spotlight::LaunchSteps steps;
    spotlight.start(switched, steps);
    current = "acct:u1";
    // No main window: the switch opens none, so one opens on the note.
    EXPECT_TRUE(spotlight.open("library\x1f"
                               "a1"));
    // switchTo only records the call and current stays "acct:u1", so the second open below counts
    // as another place as well.
    EXPECT_EQ(switches, (std::vector<std::pair<std::string, std::string>>{{"library", "/d/a1"}}));
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{"/d/a1"}));
    // With windows open, they already show it.
    mains.push_back(std::make_shared<RecordingEvents>());
    EXPECT_TRUE(spotlight.open("library\x1f"
                               "b2"));
    // No path this time: the window is merely brought forward, since the switch has already been
    // given the path.
    EXPECT_EQ(shown.back(), std::nullopt);
}

TEST_F(SpotlightTest, ANoteOfAPlaceThatIsGoneDropsThePlaceAndBringsAWindowForward) {
    index("acct:gone", {{"items", {noteObject("a1")}}});
    current = "library";
    // The answer is true although the note cannot be shown, because a window still comes forward.
    EXPECT_TRUE(spotlight.open("acct:gone\x1f"
                               "a1"));
    // The place is forgotten by work left on the loop, so the two stores are checked after it has
    // run.
    loop.runUntilIdle();
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_TRUE(switches.empty());
    EXPECT_TRUE(spotlight.indexedPlaces().empty());
    EXPECT_TRUE(memory.stored.empty());
}

TEST_F(SpotlightTest, ANotePickedWhileLaunchingOpensAfterTheLaunch) {
    launched = false;
    current = "library";
    EXPECT_TRUE(spotlight.open("library\x1f"
                               "a1"));
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(deferred.size(), 1u);
    // launched is still false here, so the deferred work has to open the note without asking
    // again; otherwise it would just be deferred once more.
    deferred.front()();
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{"/d/a1"}));
}

TEST_F(SpotlightTest, ReindexingEverythingDropsEveryRecordAndAsksEachMainPageOnce) {
    index("library", {{"items", {noteObject("a1")}}});
    index("acct:u1", {{"items", {noteObject("b2")}}});
    mains = {std::make_shared<RecordingEvents>(), std::make_shared<RecordingEvents>()};
    // No list means everything. The records go but the index keeps its two items, so notes stay
    // findable until pages send them again.
    spotlight.reindex(std::nullopt);
    EXPECT_TRUE(spotlight.indexedPlaces().empty());
    EXPECT_EQ(memory.stored.size(), 2u);
    std::set<std::string> ids;
    for (const auto& main : mains) {
        ASSERT_EQ(main->sent.size(), 1u);
        EXPECT_EQ(main->sent[0].plugin, "QuorinDesktop");
        EXPECT_EQ(main->sent[0].event, "command");
        EXPECT_EQ(main->sent[0].data["type"], "spotlight-look");
        ids.insert(main->sent[0].data["id"].get<std::string>());
    }
    // Two windows, two ids: each page's command carries an id of its own.
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(SpotlightTest, ReindexingSomeItemsForgetsOnlyThose) {
    index("library", {{"items", {noteObject("a1"), noteObject("b2")}}});
    // An identifier without a separator and a note of a place without a record are passed over,
    // and the valid one still takes effect.
    spotlight.reindex(std::vector<std::string>{"library\x1f"
                                               "a1",
                                               "broken",
                                               "acct:u1\x1f"
                                               "zz"});
    // a1 is no longer known, so its page can send it again, while its item stays in the index.
    EXPECT_EQ(spotlight.stateForPage("library")["known"], (Json{{"b2", "v1"}}));
    EXPECT_EQ(memory.stored.size(), 2u);
}

} // namespace
