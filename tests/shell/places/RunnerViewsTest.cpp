/*
 * Checks the address a runner page loads and the life of a runner from waking to release. Waking a
 * place makes a hidden page, which the tests find as the newest entry in `made` and through the
 * service's runner list. Releasing the place, or synchronising after its account is gone, loads
 * about:blank into that page. Under the test harness flag no runner may appear at all.
 */
#include "shell/places/RunnerViews.hpp"

#include "tests/shell/places/PlacesServiceTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::places;

namespace {

TEST(RunnerPage, ThePlaceIsTheQueryItemOfTheSyncPage) {
    // A space, '&' and '=' inside a place are percent-encoded, so "acct:a b&c=d" stays one query
    // value, while ':', '_' and '-' pass unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"library", "/place-sync?place=library"},
        {"acct:u_1-A", "/place-sync?place=acct:u_1-A"},
        {"acct:a b&c=d", "/place-sync?place=acct:a%20b%26c%3Dd"},
        {"", "/place-sync?place="},
    };
    for (const auto& [place, path] : cases)
        EXPECT_EQ(runnerPagePath(place), path) << place;
}

class PlaceRunners : public quorin::places::testing::PlacesServiceTest {
  protected:
    PlaceRunners() {
        savePlaces(stateOf("library", true, {account("u1"), account("u2")}), "local");
        start();
    }
};

TEST_F(PlaceRunners, ARunnerIsAHiddenBackgroundPageOfThePlacesSyncPage) {
    places->wakeRunner("acct:u1");
    const auto runner = places->runners().runner("acct:u1");
    ASSERT_TRUE(runner);
    ASSERT_EQ(made.back().page, runner);
    EXPECT_EQ(runner->role(), ViewRole::runner);
    EXPECT_EQ(runner->place, "acct:u1");
    EXPECT_EQ(made.back().frame, (ViewFrame{0, 0, 480, 320}));
    EXPECT_TRUE(made.back().bootstrap.background);
    EXPECT_EQ(made.back().bootstrap.place, "acct:u1");
    EXPECT_EQ(made.back().bootstrap.mode, "account");
    EXPECT_EQ(scripted(*runner).loads(), std::vector<std::string>{"app://quorin/place-sync?place=acct:u1"});
    EXPECT_FALSE(runner->window());
}

TEST_F(PlaceRunners, APlaceHasOneRunnerAtMostAndAReleasedOneIsBlanked) {
    places->wakeRunner("acct:u1");
    const auto runner = places->runners().runner("acct:u1");
    const auto count = made.size();
    places->wakeRunner("acct:u1");
    // An unchanged count shows that the second wake built no page.
    EXPECT_EQ(made.size(), count);
    EXPECT_EQ(places->runners().runner("acct:u1"), runner);

    places->releaseRunner("acct:u1");
    EXPECT_FALSE(places->hasRunner("acct:u1"));
    EXPECT_EQ(scripted(*runner).loads().back(), "about:blank");
    places->releaseRunner("acct:u1");
    // The two loads are the sync page and about:blank, so the second release added nothing.
    EXPECT_EQ(scripted(*runner).loads().size(), 2u);
}

TEST_F(PlaceRunners, RunnersOfPlacesNoLongerWantedAreReleasedWhenTheRunnersAreSynchronised) {
    places->allowRunners();
    places->wakeRunner("acct:u1");
    places->wakeRunner("acct:u2");
    // Taken before synchronising, since afterwards the service lists only acct:u1.
    const auto gone = places->runners().runner("acct:u2");
    auto state = saved->loadState();
    std::erase_if(state.accounts, [](const Account& each) { return each.userId == "u2"; });
    saved->saveState(state);
    places->syncRunners();
    EXPECT_EQ(places->runners().places(), std::vector<std::string>{"acct:u1"});
    EXPECT_EQ(scripted(*gone).loads().back(), "about:blank");
}

// Derives from the base fixture directly, because PlaceRunners calls start() in its constructor,
// too early for the flag to be set first.
class PlaceRunnersUnderTheHarness : public quorin::places::testing::PlacesServiceTest {};

TEST_F(PlaceRunnersUnderTheHarness, NoRunnerIsEverMade) {
    runningTests = true;
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    start();
    openWindow();
    pass(runnerGrace);
    places->wakeRunner("acct:u1");
    EXPECT_FALSE(places->hasRunner("acct:u1"));
    EXPECT_TRUE(wanted.empty());
    for (const auto& each : made)
        EXPECT_NE(each.page->role(), ViewRole::runner);
}

} // namespace
