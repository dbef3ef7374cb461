/*
 * Drives the shell's handlers for places through a fixture that saves a library and two accounts
 * and opens one window. Each call runs a handler's task on the main loop until it finishes, then
 * returns the JSON reply or rethrows the error. The effects are read from the state the fixture
 * shares with the handlers: the current place, the saved state, the reports and the accounts
 * signed out. Moves to another place happen after the reply, so those tests let the deferral pass
 * before they look.
 */
#include "shell/ShellPlacesMethods.hpp"

#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/places/PlacesServiceTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::places;
using namespace std::chrono_literals;
using json::Json;

namespace {

using Handler = Task<Json> (*)(ShellCall, Places&);

class ShellPlacesMethods : public quorin::places::testing::PlacesServiceTest {
  protected:
    // The tests count on this order: the library first in the list and current, then u1, then u2.
    ShellPlacesMethods() {
        savePlaces(stateOf("library", true, {account("u1"), account("u2")}), "local");
        start();
        window = openWindow();
    }

    // The handler's reply, or its error rethrown; the calling page is of `place`.
    Json call(Handler handler, const Json& options, std::optional<std::string> place = "library") {
        // The method name stays empty because the handler is called directly, not found by its
        // name.
        const ShellCall shellCall{"", options, CallContext{std::move(place)}, services, bridge};
        quorin::testing::Outcome<Json> outcome;
        spawn(main, quorin::testing::capture(handler(shellCall, *places), outcome));
        quorin::testing::pumpUntil(main, [&] { return outcome.done; });
        // The error is looked at first, since the value may be read only once the task has
        // succeeded.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }
    // Catches a BridgeError and nothing else, so an exception of another type still escapes and
    // fails the test.
    BridgeError failure(Handler handler, const Json& options) {
        try {
            ADD_FAILURE() << "answered " << call(handler, options).dump();
        } catch (const BridgeError& error) {
            return error;
        }
        // Reached when the handler answered instead of failing. The empty error equals none of the
        // expected ones, and the caller's loop goes on to its next case.
        return BridgeError("", "");
    }

    ShellServices services{main, nullptr, nullptr, nullptr};
    BridgeContext bridge{[] { return std::optional<std::string>(); }, nullptr, nullptr};
    std::shared_ptr<MainWindowController> window;
};

TEST_F(ShellPlacesMethods, SetModeTakesOnlyLocalOrAccount) {
    // The match is exact: an absent mode, a capital letter, a number and an unknown word all give
    // the same error.
    for (const auto& options :
         {Json::object(), Json{{"mode", "Local"}}, Json{{"mode", 1}}, Json{{"mode", "unset"}}})
        EXPECT_EQ(failure(shellMethods::setMode, options), BridgeError("invalid_argument", "Unknown mode"))
            << options.dump();
    EXPECT_EQ(call(shellMethods::setMode, {{"mode", "account"}}), Json::object());
    // Account mode names no account; the window lands on u1, the first one saved.
    pass(deferral);
    EXPECT_EQ(current(), "acct:u1");
}

TEST_F(ShellPlacesMethods, SwitchAnswersFirstAndMovesTheWindowsAfterwards) {
    // A path that is absent, starts with two slashes, lacks the leading slash or has 501
    // characters falls back to documents. Each id differs from the place the row before it moved
    // to, or the check made before the deferral would fail.
    const std::pair<Json, std::string> paths[] = {
        {Json{{"id", "acct:u2"}}, "app://quorin/documents"},
        {Json{{"id", "acct:u1"}, {"path", "//x"}}, "app://quorin/documents"},
        {Json{{"id", "acct:u2"}, {"path", "x"}}, "app://quorin/documents"},
        {Json{{"id", "acct:u1"}, {"path", "/" + std::string(500, 'a')}}, "app://quorin/documents"},
        {Json{{"id", "library"}, {"path", "/tasks"}}, "app://quorin/tasks"},
    };
    for (const auto& [options, load] : paths) {
        EXPECT_EQ(call(shellMethods::placesSwitch, options), Json::object());
        EXPECT_NE(current(), options["id"]) << "the switch waits for the answer";
        pass(deferral);
        EXPECT_EQ(current(), options["id"]);
        EXPECT_EQ(lastLoad(*window->view()), load) << options.dump();
    }
}

TEST_F(ShellPlacesMethods, SwitchRefusesAPlaceNotOnTheList) {
    for (const auto& options : {Json::object(), Json{{"id", "acct:u9"}}, Json{{"id", 5}}})
        EXPECT_EQ(failure(shellMethods::placesSwitch, options),
                  BridgeError("invalid_argument", "That place isn't on this Mac."));
    // Time passes after the refusals so that a switch queued in spite of the error would show.
    pass(1s);
    EXPECT_EQ(current(), "library");
}

TEST_F(ShellPlacesMethods, SignOutRefusesAnythingButASavedAccount) {
    // The library is a known place but no account, and acct:u9 is well formed but not saved; both
    // get the same refusal as a missing id.
    for (const auto& options :
         {Json::object(), Json{{"id", "library"}}, Json{{"id", "acct:u 1"}}, Json{{"id", "acct:u9"}}})
        EXPECT_EQ(failure(shellMethods::placesSignOut, options),
                  BridgeError("invalid_argument", "That account isn't on this Mac."));
    EXPECT_TRUE(signedOut.empty());
    EXPECT_EQ(call(shellMethods::placesSignOut, {{"id", "acct:u2"}, {"next", "library"}}), Json::object());
    // The account is signed out under its bare id, without the "acct:" prefix.
    EXPECT_EQ(signedOut, std::vector<std::string>{"u2"});
    EXPECT_EQ(saved->loadState().accounts.size(), 1u);
}

TEST_F(ShellPlacesMethods, ListAnswersThePlaces) {
    const auto reply = call(shellMethods::placesList, Json::object());
    ASSERT_EQ(reply["places"].size(), 3u);
    EXPECT_EQ(reply["places"][0]["id"], "library");
    EXPECT_EQ(reply["places"][2]["id"], "acct:u2");
}

TEST_F(ShellPlacesMethods, DescribeReportsForTheCallingPagesPlace) {
    // The options name no place: the count is reported for the place in the call's context, here
    // acct:u2.
    EXPECT_EQ(call(shellMethods::placesDescribe, {{"waiting", 2}}, "acct:u2"), Json::object());
    using Report = std::pair<std::optional<std::string>, std::optional<std::int64_t>>;
    EXPECT_EQ(reports, (std::vector<Report>{{"acct:u2", 2}}));
    EXPECT_EQ(saved->loadState().accounts[1].waiting, 2);
}

TEST_F(ShellPlacesMethods, QuickAddTakesOnlyAKnownPlace) {
    // Unlike a switch, an unknown or missing id is no error here: the reply is the usual empty
    // object and nothing is saved.
    for (const auto& options : {Json::object(), Json{{"id", "acct:u9"}}, Json{{"id", 3}}})
        EXPECT_EQ(call(shellMethods::placesSetQuickAdd, options), Json::object());
    EXPECT_EQ(saved->loadState().quickAdd, std::nullopt);
    EXPECT_EQ(call(shellMethods::placesSetQuickAdd, {{"id", "acct:u2"}}), Json::object());
    EXPECT_EQ(saved->loadState().quickAdd, "acct:u2");
}

TEST_F(ShellPlacesMethods, ForgetLibraryAnswersWhenTheLibraryIsForgotten) {
    setUpLibrary();
    EXPECT_EQ(call(shellMethods::placesForgetLibrary, Json::object()), Json::object());
    // The library is already gone from the saved state and from the service when the reply
    // arrives. Only the move to u1 waits for the deferral.
    EXPECT_FALSE(saved->loadState().library);
    EXPECT_FALSE(on([&] { return service->libraryDescriptionForPage().configured; }));
    pass(deferral);
    EXPECT_EQ(current(), "acct:u1");
}

} // namespace
