/*
 * Checks the counts shown for places and the events that tell open pages about changes. Pure tests
 * cover reading a count from JSON and the stored library counts; the PlacesEvents tests run the
 * whole service with one page for each kind of place. There, saved changes and page reports mark
 * the list as changed, and after a deferral a single broadcast carries it to every page. Since
 * that deferral runs on a manual loop, a test must let time pass before it looks for events.
 */
#include "shell/places/LibraryCounts.hpp"
#include "shell/places/Places.hpp"

#include "tests/shell/places/PlacesServiceTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;
using namespace quorin::places;
using namespace std::chrono_literals;
using json::Json;

namespace {

// Numbers are rounded down and then held between 0 and 1000000: 3.7 gives 3, -0.5 rounds to -1 and
// is held at 0, and 1e300 ends at the upper limit. Booleans are no numbers here, and infinity and
// NaN give no count.
TEST(PlacesCountValue, OnlyFiniteNumbersCountRoundedDownAndHeldInRange) {
    const std::pair<Json, std::optional<std::int64_t>> cases[] = {
        {true, std::nullopt},
        {false, std::nullopt},
        {"5", std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({1}), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
        {-5, 0},
        {1e300, 1000000},
        {1000001, 1000000},
        {3.7, 3},
        {-0.5, 0},
        {7, 7},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(countValue(&value), expected) << value.dump();
    // A null pointer stands for a member that is not there, unlike the JSON null in the table.
    EXPECT_EQ(countValue(nullptr), std::nullopt);
}

// Reading the stored counts is stricter than countValue: 1.5 becomes 0 here, where a page's report
// of 1.5 would be rounded down to 1.
TEST(PlacesLibraryCounts, AnythingButIntegersReadsAsZero) {
    quorin::testing::TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    EXPECT_EQ(readLibraryCounts(defaults), LibraryCounts{});
    defaults.set(std::string(libraryCountsKey), {{"reminders", "2"}, {"waiting", 1.5}});
    EXPECT_EQ(readLibraryCounts(defaults), LibraryCounts{});
    defaults.set(std::string(libraryCountsKey), 4);
    EXPECT_EQ(readLibraryCounts(defaults), LibraryCounts{});
    storeLibraryCounts(defaults, {2, 9});
    EXPECT_EQ(readLibraryCounts(defaults), (LibraryCounts{2, 9}));
}

// Five pages that differ in role and place: two on the library, two on acct:u1 and one with no
// place. The list is saved before start so that the service comes up with it, and the window opens
// on the current place, the library.
class PlacesEvents : public quorin::places::testing::PlacesServiceTest {
  protected:
    PlacesEvents() {
        savePlaces(stateOf("library", true, {account("u1")}), "local");
        start();
        window = openWindow();
        runner = addView(ViewRole::runner, std::string("acct:u1"));
        quickAdd = addView(ViewRole::quickAdd, std::string("library"));
        firstRun = addView(ViewRole::main, std::nullopt);
        accountPage = addView(ViewRole::floating, std::string("acct:u1"));
    }
    std::vector<std::shared_ptr<QuorinWebView>> pages() const {
        return {window->view(), runner, quickAdd, firstRun, accountPage};
    }
    // Saves the list unchanged. The save still announces itself, which is all these tests need to
    // set off a broadcast.
    void save() {
        auto state = saved->loadState();
        saved->saveState(state);
    }
    std::shared_ptr<MainWindowController> window;
    std::shared_ptr<QuorinWebView> runner;
    std::shared_ptr<QuorinWebView> quickAdd;
    std::shared_ptr<QuorinWebView> firstRun;
    std::shared_ptr<QuorinWebView> accountPage;
};

TEST_F(PlacesEvents, TenSavesWithinTheDeferralMakeOneBroadcastToEveryView) {
    int listChanges = 0;
    places->listChanged.push_back([&] { ++listChanges; });
    for (int i = 0; i < 10; ++i)
        save();
    pass(deferral);
    // The extra second would bring out a second broadcast if the ten saves had queued more than
    // one.
    pass(1s);
    EXPECT_EQ(listChanges, 1);
    for (const auto& page : pages()) {
        const auto sent = events(*page, "placesChanged");
        ASSERT_EQ(sent.size(), 1u) << page->place.value_or("(none)");
        ASSERT_EQ(sent[0]["places"].size(), 2u);
        EXPECT_EQ(sent[0]["places"][0]["id"], "library");
        EXPECT_EQ(sent[0]["places"][1]["id"], "acct:u1");
    }
}

TEST_F(PlacesEvents, ASaveDuringABroadcastMakesAnother) {
    save();
    // The broadcast has begun and waits for the library's description.
    main.advance(deferral);
    // This save comes too late for the running broadcast, so it must not be swallowed by it: after
    // settling the page has one event, and the second arrives only after another deferral.
    save();
    settle();
    EXPECT_EQ(events(*runner, "placesChanged").size(), 1u);
    pass(deferral);
    EXPECT_EQ(events(*runner, "placesChanged").size(), 2u);
}

TEST_F(PlacesEvents, ABroadcastResynchronisesTheRunners) {
    // Runners must be allowed before the service asks for them. The list recorded up to then is
    // cleared so that only the one caused by the broadcast remains. It names the account alone,
    // since the library gets no runner.
    places->allowRunners();
    wanted.clear();
    save();
    pass(deferral);
    EXPECT_EQ(wanted, std::vector<std::vector<std::string>>{{"acct:u1"}});
}

TEST_F(PlacesEvents, LibraryEventsReachOnlyLibraryPagesAndPagesOfNoPlace) {
    // Calls the hook that the service registered with its neighbour, as the neighbour would on a
    // new status.
    cloudStatus({{"provider", "dropbox"}, {"connected", true}});
    on([&] { service->onCloudWant("notes/a.qnote"); });
    on([&] { service->onChanges({{"notes/a.qnote", LibraryWatcher::Change::Kind::changed}}); });
    settle();
    for (const auto& page : {window->view(), quickAdd, firstRun}) {
        const Json status{{"status", {{"provider", "dropbox"}, {"connected", true}}}};
        const Json want{{"path", "notes/a.qnote"}};
        const Json changed{{"changes", Json::array({{{"path", "notes/a.qnote"}, {"kind", "changed"}}})}};
        EXPECT_EQ(events(*page, "cloudStatus"), std::vector<Json>{status});
        EXPECT_EQ(events(*page, "cloudWant"), std::vector<Json>{want});
        EXPECT_EQ(events(*page, "libraryChanges"), std::vector<Json>{changed});
    }
    for (const auto& page : {runner, accountPage})
        for (const auto* name : {"cloudStatus", "cloudWant", "libraryChanges"})
            EXPECT_TRUE(events(*page, name).empty()) << name;
    // The three events together empty the attachments once and tell background sync once.
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(backgroundLibraryChanges, 1);
}

TEST_F(PlacesEvents, ALibraryCallRefreshesWhatTheServiceKnowsAndBroadcasts) {
    EXPECT_FALSE(places->libraryConfigured());
    // This goes to the library service directly, so libraryChanged below is what makes the places
    // service look again. The attachments are emptied at once, the new setup is known after
    // settling, and the pages hear of it after the deferral.
    setUpLibrary();
    places->libraryChanged();
    EXPECT_EQ(emptied, 1);
    settle();
    EXPECT_TRUE(places->libraryConfigured());
    pass(deferral);
    const auto sent = events(*firstRun, "placesChanged");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["places"][0]["configured"], true);
    EXPECT_EQ(sent[0]["places"][0]["syncs"], "device");
}

TEST_F(PlacesEvents, TheLibraryPagesCountsAreKeptAndBroadcastOnlyWhenTheyChange) {
    storeLibraryCounts(defaults, {1, 4});
    // 3.7 is stored as 3, and waiting keeps its 4 because the report leaves it out.
    places->describePlace("library", {{"reminders", 3.7}});
    EXPECT_EQ(readLibraryCounts(defaults), (LibraryCounts{3, 4}));
    pass(deferral);
    pass(1s);
    ASSERT_EQ(events(*firstRun, "placesChanged").size(), 1u);
    const auto entry = events(*firstRun, "placesChanged")[0]["places"][0];
    EXPECT_EQ(entry["reminders"], 3);
    EXPECT_EQ(entry["waiting"], 4);
    // The same report again yields the same counts, so nothing is stored anew and no second
    // broadcast follows.
    places->describePlace("library", {{"reminders", 3.7}});
    pass(1s);
    EXPECT_EQ(events(*firstRun, "placesChanged").size(), 1u);
}

TEST_F(PlacesEvents, ACountThatIsNoValueKeepsTheStoredOne) {
    storeLibraryCounts(defaults, {2, 4});
    // The rows run against the same store, so each expected pair builds on the row before. A value
    // that is no count leaves the old one in place, while -5 is a number and sets 0. In the last
    // row null keeps reminders at 2 and waiting becomes 6.
    const std::pair<Json, LibraryCounts> cases[] = {
        {{{"waiting", true}}, {2, 4}},
        {{{"waiting", "7"}}, {2, 4}},
        {{{"waiting", -5}}, {2, 0}},
        {{{"waiting", 1e300}}, {2, 1000000}},
        {{{"reminders", nullptr}, {"waiting", 6}}, {2, 6}},
    };
    for (const auto& [options, counts] : cases) {
        places->describePlace("library", options);
        EXPECT_EQ(readLibraryCounts(defaults), counts) << options.dump();
    }
}

TEST_F(PlacesEvents, EveryReportGoesToBackgroundSyncFirst) {
    places->describePlace("acct:u1", {{"waiting", 2.5}});
    places->describePlace(std::nullopt, {{"waiting", "x"}});
    // A malformed place id and options that are not an object are still passed on, just without a
    // count. Only waiting is reported, cleaned up first: 2.5 arrives as 2.
    places->describePlace("acct:bad id", Json::array());
    using Report = std::pair<std::optional<std::string>, std::optional<std::int64_t>>;
    EXPECT_EQ(reports, (std::vector<Report>{
                           {"acct:u1", 2}, {std::nullopt, std::nullopt}, {"acct:bad id", std::nullopt}}));
}

TEST_F(PlacesEvents, AnAccountPagesReportUpdatesItsAccountAndNotTheLibraryCounts) {
    storeLibraryCounts(defaults, {1, 1});
    // Counts only the announcements made from here on.
    changes = 0;
    places->describePlace("acct:u1", {{"name", "Ann"}, {"unread", 5}, {"reminders", 9}, {"waiting", 9}});
    const auto state = saved->loadState();
    EXPECT_EQ(state.accounts[0].name, "Ann");
    EXPECT_EQ(state.accounts[0].unread, 5);
    EXPECT_EQ(readLibraryCounts(defaults), (LibraryCounts{1, 1}));
    EXPECT_EQ(changes, 1);
    // Repeating values that are already saved does not announce a change.
    places->describePlace("acct:u1", {{"name", "Ann"}, {"unread", 5}});
    EXPECT_EQ(changes, 1);
}

TEST_F(PlacesEvents, WithTheLibraryOffTheListHasNoLibraryEntry) {
    storeLibraryCounts(defaults, {3, 3});
    auto state = saved->loadState();
    state.library = false;
    // The library can't stay current once it is off, so the account takes over.
    state.current = "acct:u1";
    saved->saveState(state);
    Json list;
    quorin::testing::Outcome<Json> outcome;
    spawn(main, quorin::testing::capture(places->placesList(), outcome));
    quorin::testing::pumpUntil(main, [&] { return outcome.done; });
    ASSERT_TRUE(outcome.value);
    ASSERT_EQ(outcome.value->size(), 1u);
    EXPECT_EQ((*outcome.value)[0]["id"], "acct:u1");
    // The stored library counts of 3 must not show up in the account's entry.
    EXPECT_EQ((*outcome.value)[0]["reminders"], 0);
}

} // namespace
