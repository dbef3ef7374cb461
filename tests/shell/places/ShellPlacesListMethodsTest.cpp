/*
 * Checks which place the quick-add method answers with: the chosen quick-add place, else the
 * current place, else null. The fixture's helper runs the asynchronous method to its end on a
 * manual loop, so the test can use it like a plain function.
 */
#include "shell/ShellPlacesListMethods.hpp"

#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::places::testing {
namespace {

using quorin::testing::capture;
using quorin::testing::Outcome;

struct ShellPlacesListMethodsTest : ::testing::Test {
    // The loop is built from the clock and the services from the loop, so these members must keep
    // their order.
    ManualClock clock;
    ManualRunLoop loop{clock};
    ShellServices services{loop, nullptr, nullptr, nullptr};
    BridgeContext bridge;
    PlacesFixture fixture;

    json::Json quickAdd() {
        Outcome<json::Json> outcome;
        spawn(loop, capture(shellMethods::placesQuickAdd(ShellCall{"placesQuickAdd", json::Json::object(),
                                                                   CallContext{"library"}, services, bridge},
                                                         *fixture.places),
                            outcome));
        quorin::testing::pumpUntil(loop, [&] { return outcome.done; });
        // An error from the method is thrown again here, before the value is read, since a failed
        // call has none.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }
};

TEST_F(ShellPlacesListMethodsTest, AnswersTheQuickAddPlaceThenTheCurrentPlace) {
    EXPECT_EQ(quickAdd(), (json::Json{{"value", nullptr}}));
    fixture.places->setLibrary(true);
    fixture.places->addAccount("u1", "A", "", std::nullopt, std::nullopt);
    fixture.places->setCurrent(std::string("library"), false);
    EXPECT_EQ(quickAdd(), (json::Json{{"value", "library"}}));
    auto state = fixture.places->loadState();
    state.quickAdd = "acct:u1";
    fixture.places->saveState(state);
    EXPECT_EQ(quickAdd(), (json::Json{{"value", "acct:u1"}}));
    // Removing the account also clears it as the quick-add place, so the answer returns to the
    // library, which is still current.
    fixture.places->removeAccount(std::string("acct:u1"));
    EXPECT_EQ(quickAdd(), (json::Json{{"value", "library"}}));
}

} // namespace
} // namespace quorin::places::testing
