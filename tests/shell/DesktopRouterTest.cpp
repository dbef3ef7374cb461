/*
 * Exercises how a page's call, a method name with JSON options, is routed to a handler and what it
 * leaves behind. A test builds a router for a view of some role and place, runs the call's task to
 * its end on a manual run loop, then checks the reply and the shared state, stored settings or
 * scripted services. Handlers added to the method table go before the built-in ones, and several
 * built-in calls exist only once their hook is set in the state. The router holds its view weakly,
 * so a test can drop the page while keeping the router.
 */
#include "shell/DesktopRouter.hpp"

#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedGlobalKeys.hpp"
#include "platform/testing/ScriptedNotifications.hpp"
#include "platform/testing/ScriptedSpelling.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/DesktopAsks.hpp"
#include "tests/shell/BridgeOutcomes.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// Holds one set of state, settings and scripted services that all routers of a test share, so a
// change made through one router shows up through another. GoogleTest builds a new fixture for
// each test, so nothing carries over between tests.
class DesktopRouterTest : public ::testing::Test {
  protected:
    // A router for a page of the place in a view of the role; the view lives as long as the test
    // keeps it.
    std::shared_ptr<DesktopRouter> routerFor(ViewRole role, std::optional<std::string> place = "library") {
        // Replaces the fixture's view. A test that needs two live pages must copy the earlier
        // pointer first, or that page is destroyed here.
        view = std::make_shared<QuorinWebView>(place, role, ViewFrame{}, std::make_shared<ScriptedWebView>(),
                                               ViewEvents::make(loop));
        // The lambda captures the weak pointer so that the context does not keep the page alive.
        // Once the page is gone, its place reads as std::nullopt.
        std::weak_ptr<QuorinWebView> weak = view;
        BridgeContext context{[weak]() -> std::optional<std::string> {
                                  auto alive = weak.lock();
                                  return alive ? alive->place : std::nullopt;
                              },
                              nullptr, view->events()};
        return std::make_shared<DesktopRouter>(
            DesktopRouter::Parts{context, weak, methods, state, defaults, services});
    }

    // Routing only yields a task, so the loop has to be run until there is an outcome, either a
    // reply or an error.
    Outcome<Json> call(DesktopRouter& router, const std::string& method,
                       const Json& options = Json::object()) {
        return runToEnd(loop, router.routeDesktopCall(method, options));
    }
    Json answer(DesktopRouter& router, const std::string& method, const Json& options = Json::object()) {
        return answerOf(call(router, method, options), method);
    }
    // Sends the default empty options, so it suits calls that fail whatever their options are.
    BridgeError failure(DesktopRouter& router, const std::string& method) {
        return failureOf(call(router, method), method);
    }

    // Counts the hooks' calls.
    void countHooks() {
        // Each hook is appended to a list, so calling this twice in a test would count each event
        // twice.
        state.badgeChanged.push_back([this] { ++badgeTold; });
        state.recentsChanged.push_back([this] { ++recentsTold; });
        state.statusChanged.push_back([this] { ++statusTold; });
    }

    // Members are built in this order and destroyed in reverse, so each must come after what its
    // initialiser uses: the defaults need the folder's path, the hot key needs the loop and the
    // keys, and the services take the addresses of three members above them.
    ManualRunLoop loop;
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    ScriptedGlobalKeys keys;
    HotKey hotKey{loop, keys};
    ManualClock clock;
    ScriptedNotifications notifications{loop, clock};
    ScriptedSpelling spelling;
    SpellChecker checker{spelling};
    // Only the three service pointers are given here. Tests that depend on saved places or on the
    // active window set those callables themselves.
    DesktopServices services{&hotKey, &notifications, &checker};
    // The fixture's only owning reference to the page; resetting it simulates a page that has gone
    // away.
    std::shared_ptr<QuorinWebView> view;
    int badgeTold = 0;
    int recentsTold = 0;
    int statusTold = 0;
};

// Takes the reply by value so that it is stored in the coroutine's frame. A reference to a
// caller's temporary could dangle by the time the loop resumes the task.
Task<Json> answerWith(Json reply) {
    co_return reply;
}

Task<Json> failWith(BridgeError error) {
    throw error;
    // Never reached, but it makes this function a coroutine. Without it the error would be thrown
    // while the handler is being called, not delivered through the task.
    co_return Json();
}

// No handler is added and no hook is set, so each name collected here must fail with the same code
// and with its own name in the message.
TEST_F(DesktopRouterTest, NamesWithoutAHandlerAreNotInTheBuild) {
    auto router = routerFor(ViewRole::main);
    std::vector<std::string> names{"noSuchMethod", "capabilities", "callCapture", "clipboard", "appleNotes"};
    // Families and built-in methods whose services this build lacks.
    for (const auto& family : desktopFamilies())
        for (const auto method : family.methods)
            names.emplace_back(method);
    // A built-in entry may be listed without a function to run; such a name must fail just like an
    // unknown one.
    for (const auto& builtIn : desktopBuiltIns())
        if (!builtIn.run) names.emplace_back(builtIn.name);
    for (const auto& name : names) {
        const auto error = failure(*router, name);
        EXPECT_EQ(error.code, "unavailable") << name;
        EXPECT_EQ(error.message, "quorinDesktop." + name + " isn't in this build of Quorin for Mac yet.");
        EXPECT_EQ(error.path, std::nullopt);
    }
}

// Reading the settings is refused along with changing them, even though a read would have nothing
// to apply.
TEST_F(DesktopRouterTest, WithoutTheApplyStepTheSettingsAreNotInTheBuild) {
    auto router = routerFor(ViewRole::main);
    for (const auto* name : {"getSettings", "setSettings"})
        EXPECT_EQ(failure(*router, name).code, "unavailable") << name;
    // The refused setSettings call must not have written anything.
    EXPECT_FALSE(defaults.value(std::string(desktopSettingsKey)));
}

TEST_F(DesktopRouterTest, EveryNameIsListedOnce) {
    // One set spans both tables, so a name that is both in a family and built in fails as well as
    // one repeated within a table. The second part of insert's result is false for a duplicate.
    std::set<std::string_view> seen;
    for (const auto& family : desktopFamilies())
        for (const auto method : family.methods)
            EXPECT_TRUE(seen.insert(method).second) << method;
    for (const auto& builtIn : desktopBuiltIns())
        EXPECT_TRUE(seen.insert(builtIn.name).second) << builtIn.name;
}

TEST_F(DesktopRouterTest, TheTableIsConsultedBeforeTheBuiltInMethods) {
    auto router = routerFor(ViewRole::main);
    std::optional<Json> given;
    DesktopRouter* passed = nullptr;
    // Capturing locals by reference works because the call runs to its end before they go out of
    // scope.
    methods.add("setBadge", [&](Json options, DesktopRouter& calling) {
        given = options;
        passed = &calling;
        return answerWith({{"from", "table"}});
    });
    EXPECT_EQ(answer(*router, "setBadge", {{"count", 4}}), (Json{{"from", "table"}}));
    // The options reach the handler unchanged. If the handler had not run, the optional would be
    // empty and this would fail.
    EXPECT_EQ(given, (Json{{"count", 4}}));
    // The handler gets the very router that was called, not a copy of it.
    EXPECT_EQ(passed, router.get());
    // Shows that the built-in setBadge did not run in addition to the handler.
    EXPECT_TRUE(state.badgeCounts.empty());
}

// Adding under a name already in the table neither fails nor keeps the first handler.
TEST_F(DesktopRouterTest, ALaterHandlerReplacesAnEarlierOne) {
    auto router = routerFor(ViewRole::main);
    methods.add("print", [](Json, DesktopRouter&) { return answerWith({{"n", 1}}); });
    methods.add("print", [](Json, DesktopRouter&) { return answerWith({{"n", 2}}); });
    EXPECT_EQ(answer(*router, "print"), (Json{{"n", 2}}));
}

// The code and message thrown inside the handler's task arrive as they were, without being wrapped
// or reworded.
TEST_F(DesktopRouterTest, AHandlersErrorPassesOnUnchanged) {
    auto router = routerFor(ViewRole::main);
    const BridgeError refused("busy", "Quorin is already recording a call in another window.");
    methods.add("callStart", [&](Json, DesktopRouter&) { return failWith(refused); });
    EXPECT_EQ(failure(*router, "callStart"), refused);
}

// The count is rounded down and held between 0 and 100000, and an unreadable count stores 0. So
// 2.9 gives 2, -3 gives 0 and 100001 gives 100000. The largest unsigned 64-bit value must end at
// the upper limit; wrapped into a signed integer it would become -1 and store 0.
TEST_F(DesktopRouterTest, SetBadgeStoresALimitedWholeCountForThePlace) {
    countHooks();
    auto router = routerFor(ViewRole::runner, "acct:u1");
    const struct {
        Json options;
        std::int64_t stored;
    } cases[] = {
        {{{"count", 2.9}}, 2},
        {{{"count", true}}, 0},
        {Json::object(), 0},
        {{{"count", "5"}}, 0},
        {{{"count", -3}}, 0},
        {{{"count", 1e300}}, 100000},
        {{{"count", 18446744073709551615ull}}, 100000},
        {{{"count", 100000}}, 100000},
        {{{"count", 100001}}, 100000},
        {{{"count", 41}}, 41},
    };
    int told = 0;
    for (const auto& row : cases) {
        EXPECT_EQ(answer(*router, "setBadge", row.options), Json::object());
        // Comparing the whole map also shows that each call replaces the place's earlier count and
        // adds no other entry.
        EXPECT_EQ(state.badgeCounts, (std::map<std::string, std::int64_t>{{"acct:u1", row.stored}}))
            << row.options.dump();
        // The hook is told on each call, even when the stored count stays the same, as in the
        // neighbouring rows that all store 0.
        EXPECT_EQ(badgeTold, ++told);
    }
}

TEST_F(DesktopRouterTest, SetBadgeOfAPageWithoutAPlaceCountsUnderTheEmptyName) {
    auto router = routerFor(ViewRole::main, std::nullopt);
    answer(*router, "setBadge", {{"count", 3}});
    // With the page gone its place can no longer be looked up, so the second count lands on the
    // same entry and 5 replaces 3.
    view.reset();
    answer(*router, "setBadge", {{"count", 5}});
    EXPECT_EQ(state.badgeCounts, (std::map<std::string, std::int64_t>{{"", 5}}));
}

// The title is a Json value, not a string, so that tests can pass titles of the wrong type.
Json note(const std::string& id, const Json& title = "t") {
    return {{"id", id}, {"title", title}};
}

// Pads the number with leading zeros to 26 characters, the length a valid note id has here: 12
// becomes 24 zeros followed by "12".
std::string noteId(int n) {
    auto text = std::to_string(n);
    return std::string(26 - text.size(), '0') + text;
}

// Entries with a bad or missing id are skipped, while a bad title only becomes empty. Of the first
// five entries, notes 2 and 3 remain; notes 4 to 9 then fill the list up to eight.
TEST_F(DesktopRouterTest, SetRecentKeepsTheFirstEightValidNotesOfTheFirstFifty) {
    countHooks();
    auto router = routerFor(ViewRole::main, "acct:u1");
    Json notes = Json::array();
    notes.push_back(note("01hzzzzzzzzzzzzzzzzzzzzzzz")); // lower case
    notes.push_back(note(noteId(1) + "7"));              // 27 characters
    notes.push_back(note(noteId(2), 12));                // a title that is not a text
    notes.push_back({{"title", "no id"}});
    notes.push_back(note(noteId(3), std::string(90, 'x')));
    for (int n = 4; n < 60; ++n)
        notes.push_back(note(noteId(n)));
    EXPECT_EQ(answer(*router, "setRecent", {{"notes", notes}}), Json::object());
    // The title of 90 characters is cut to 80, and each note records the place of the page that
    // sent it.
    std::vector<RecentNote> expected{{noteId(2), "", "acct:u1"},
                                     {noteId(3), std::string(80, 'x'), "acct:u1"}};
    for (int n = 4; n < 10; ++n)
        expected.push_back({noteId(n), "t", "acct:u1"});
    EXPECT_EQ(state.statusRecents, expected);
    EXPECT_EQ(recentsTold, 1);
    // Setting the recent notes also tells the badge hook, although no count was sent.
    EXPECT_EQ(badgeTold, 1);
}

// The limit applies to entries read, not to valid ones. Fifty bad ids use it up, so the valid note
// in position 51 is never looked at.
TEST_F(DesktopRouterTest, SetRecentReadsNoMoreThanFiftyEntries) {
    auto router = routerFor(ViewRole::main);
    Json notes = Json::array();
    for (int n = 0; n < 50; ++n)
        notes.push_back(note("bad"));
    notes.push_back(note(noteId(1)));
    answer(*router, "setRecent", {{"notes", notes}});
    EXPECT_TRUE(state.statusRecents.empty());
}

// An entry that is not an object spoils the whole list, even next to a valid note. That is
// stricter than for an object with a bad id, which is merely skipped.
TEST_F(DesktopRouterTest, SetRecentWithMalformedNotesEmptiesTheList) {
    countHooks();
    auto router = routerFor(ViewRole::main);
    const Json malformed[] = {
        Json::object(),
        {{"notes", "x"}},
        {{"notes", Json::array({note(noteId(1)), "x"})}},
        {{"notes", Json::array()}},
    };
    int told = 0;
    for (const auto& options : malformed) {
        // Filled again for each row, so that an empty list afterwards proves this call cleared it.
        state.statusRecents = {{noteId(9), "old", "library"}};
        EXPECT_EQ(answer(*router, "setRecent", options), Json::object());
        EXPECT_TRUE(state.statusRecents.empty()) << options.dump();
        // The hook is told for malformed input too, because the list has changed.
        EXPECT_EQ(recentsTold, ++told);
    }
}

// Calls from other roles are answered with the empty object instead of an error, so the page
// cannot tell that they were ignored.
TEST_F(DesktopRouterTest, RecentNotesAndStatusComeOnlyFromMainPages) {
    countHooks();
    for (const auto role : {ViewRole::quickAdd, ViewRole::runner, ViewRole::floating, ViewRole::menuNote}) {
        auto router = routerFor(role);
        EXPECT_EQ(answer(*router, "setRecent", {{"notes", Json::array({note(noteId(1))})}}), Json::object());
        EXPECT_EQ(answer(*router, "setStatus", {{"text", "3 due"}}), Json::object());
    }
    // The router is made while its page exists and the page is dropped afterwards. Without a page
    // there is no role to check, so the call is ignored like one from another role.
    auto gone = routerFor(ViewRole::main);
    view.reset();
    answer(*gone, "setRecent", {{"notes", Json::array({note(noteId(1))})}});
    answer(*gone, "setStatus", {{"text", "3 due"}});
    EXPECT_TRUE(state.statusRecents.empty());
    EXPECT_EQ(state.statusText, "");
    // The counters only go up from zero, so a sum of zero means that none of the hooks ran.
    EXPECT_EQ(recentsTold + statusTold + badgeTold, 0);
}

// Three changes are counted over four calls: the first text, the 100 letters cut to 80, and the
// number, which reads as an empty text. Repeating "3 due" tells nobody.
TEST_F(DesktopRouterTest, SetStatusRefreshesOnlyWhenTheTextChanges) {
    countHooks();
    auto router = routerFor(ViewRole::main);
    answer(*router, "setStatus", {{"text", "3 due"}});
    answer(*router, "setStatus", {{"text", "3 due"}});
    EXPECT_EQ(state.statusText, "3 due");
    EXPECT_EQ(statusTold, 1);
    answer(*router, "setStatus", {{"text", std::string(100, 'y')}});
    EXPECT_EQ(state.statusText, std::string(80, 'y'));
    answer(*router, "setStatus", {{"text", 5}});
    EXPECT_EQ(state.statusText, "");
    EXPECT_EQ(statusTold, 3);
}

// Supplies the apply step that getSettings and setSettings need in order to exist, and records the
// new and old settings of each call to it.
class DesktopSettingsCalls : public DesktopRouterTest {
  protected:
    DesktopSettingsCalls() {
        // An apply step that stores what it is given, except a shortcut it cannot register.
        state.applySettings = [this](const DesktopSettings& next, const DesktopSettings& old) {
            applied.emplace_back(next, old);
            auto kept = next;
            // Cleared on each apply, so that an error from an earlier shortcut does not outlive
            // the next change.
            state.hotKeyError = std::nullopt;
            if (next.quickAddShortcut == "Ctrl+F24") {
                state.hotKeyError = "Quorin can't use that shortcut. Choose a different one.";
                // Only the shortcut goes back to its old value; the other fields of the same
                // change are still stored.
                kept.quickAddShortcut = old.quickAddShortcut;
            }
            // Storing is the apply step's job. What it writes here, not what the page asked for,
            // is what later reads return.
            defaults.set(std::string(desktopSettingsKey), desktopSettingsDictionary(kept));
        };
    }

    std::vector<std::pair<DesktopSettings, DesktopSettings>> applied;
};

// Reading fills in the defaults without running the apply step, and a page other than the main one
// may ask.
TEST_F(DesktopSettingsCalls, NothingStoredReadsTheDefaults) {
    auto router = routerFor(ViewRole::quickAdd);
    EXPECT_EQ(answer(*router, "getSettings"), (Json{{"settings",
                                                     {{"quickAddShortcut", "Alt+Space"},
                                                      {"openAtLogin", true},
                                                      {"menuBarIcon", true},
                                                      {"notifications", true},
                                                      {"spotlight", true}}},
                                                    {"error", nullptr}}));
    EXPECT_TRUE(applied.empty());
}

// Rows build on each other, since each starts from what the one before it stored: the first three
// leave the settings as they were, the fourth turns spotlight on, and the fifth still has it on.
// Keep their order when adding rows.
TEST_F(DesktopSettingsCalls, APatchIsMergedOverTheStoredSettingsAndApplied) {
    defaults.set(std::string(desktopSettingsKey),
                 desktopSettingsDictionary({"Ctrl+K", true, true, true, false}));
    auto router = routerFor(ViewRole::main);
    const struct {
        Json options;
        DesktopSettings next;
    } cases[] = {
        {{{"patch", {{"quickAddShortcut", "Shift+A"}, {"openAtLogin", "no"}}}},
         {"Ctrl+K", true, true, true, false}},
        {{{"patch", "menuBarIcon"}}, {"Ctrl+K", true, true, true, false}},
        {Json::object(), {"Ctrl+K", true, true, true, false}},
        {{{"patch", {{"quickAddShortcut", ""}, {"spotlight", true}}}}, {"", true, true, true, true}},
        {{{"patch", {{"quickAddShortcut", "Super+Space"}, {"notifications", false}}}},
         {"Super+Space", true, true, false, true}},
    };
    for (const auto& row : cases) {
        // Must be read before the call, because the apply step overwrites the stored settings.
        const auto old = loadDesktopSettings(defaults);
        applied.clear();
        const auto reply = answer(*router, "setSettings", row.options);
        // The apply step runs exactly once even when the patch is missing, malformed or changes
        // nothing. Stopping here also guards the indexing below.
        ASSERT_EQ(applied.size(), 1u) << row.options.dump();
        EXPECT_EQ(applied[0].first, row.next) << row.options.dump();
        EXPECT_EQ(applied[0].second, old);
        EXPECT_EQ(reply, (Json{{"settings", desktopSettingsDictionary(row.next)}, {"error", nullptr}}));
    }
}

// The change is partly kept: openAtLogin becomes false although the shortcut sent with it was
// refused.
TEST_F(DesktopSettingsCalls, ARefusedShortcutShowsTheOldOneWithTheError) {
    auto router = routerFor(ViewRole::main);
    const auto reply = answer(*router, "setSettings",
                              {{"patch", {{"quickAddShortcut", "Ctrl+F24"}, {"openAtLogin", false}}}});
    EXPECT_EQ(reply["settings"]["quickAddShortcut"], "Alt+Space");
    EXPECT_EQ(reply["settings"]["openAtLogin"], false);
    EXPECT_EQ(reply["error"], "Quorin can't use that shortcut. Choose a different one.");
    // The error is kept in the state, so a later read still reports it.
    EXPECT_EQ(answer(*router, "getSettings")["error"],
              "Quorin can't use that shortcut. Choose a different one.");
    // This call runs the apply step again, which clears the error.
    EXPECT_EQ(answer(*router, "setSettings", {{"patch", {{"quickAddShortcut", ""}}}})["error"], nullptr);
}

// The title of 210 characters is cut to 200, and the page's id "c-1" gets the prefix "quorin.n."
// in the posted notification.
TEST_F(DesktopRouterTest, NotifyPostsTheNoteWithItsFieldsForAClick) {
    auto router = routerFor(ViewRole::runner, "acct:u1");
    EXPECT_EQ(answer(*router, "notify",
                     {{"title", std::string(210, 't')},
                      {"id", "c-1"},
                      {"body", "Ana replied"},
                      {"path", "/d/01HZ"},
                      {"kind", "comment"},
                      {"thread", "th"},
                      {"threadTitle", "Plans"},
                      {"commentThread", "ct"}}),
              Json::object());
    ASSERT_EQ(notifications.posted().size(), 1u);
    const auto& posted = notifications.posted()[0];
    EXPECT_EQ(posted.id, "quorin.n.c-1");
    EXPECT_EQ(posted.title, std::string(200, 't'));
    EXPECT_EQ(posted.body, "Ana replied");
    EXPECT_EQ(posted.subtitle, "");
    // The target is a JSON text with what a click needs later. The thread and its title were sent
    // too but are not part of it, while the place is added by the router.
    EXPECT_EQ(Json::parse(posted.target), (Json{{"id", "c-1"},
                                                {"path", "/d/01HZ"},
                                                {"kind", "comment"},
                                                {"commentThread", "ct"},
                                                {"place", "acct:u1"}}));
    // Checked before indexing, since the next line reads the first button.
    ASSERT_EQ(posted.buttons.size(), 2u);
    EXPECT_EQ(posted.buttons[0].label, "Reply");
}

// An unusable path is left out of the target instead of stopping the notification, and a page
// without a place adds no place key.
TEST_F(DesktopRouterTest, NotifyWithoutAnIdOrAUsablePathStillPosts) {
    auto router = routerFor(ViewRole::main, std::nullopt);
    for (const auto& path : {Json("//elsewhere"), Json("notes"), Json(5)})
        answer(*router, "notify", {{"title", "Due"}, {"path", path}});
    ASSERT_EQ(notifications.posted().size(), 3u);
    for (const auto& posted : notifications.posted()) {
        EXPECT_TRUE(posted.id.starts_with("quorin.n.")) << posted.id;
        const auto target = Json::parse(posted.target);
        EXPECT_FALSE(target.contains("path"));
        EXPECT_FALSE(target.contains("place"));
        EXPECT_EQ(target["kind"], "");
    }
    // Without an id from the page, one is made up for each call, so two notifications do not share
    // an id.
    EXPECT_NE(notifications.posted()[0].id, notifications.posted()[1].id);
}

TEST_F(DesktopRouterTest, NotifyNamesThePlaceWhenThereAreSeveral) {
    places::State saved;
    saved.library = true;
    saved.accounts.emplace_back().userId = "u1";
    // Captures by reference, so clearing the accounts below is seen by the next call without
    // setting this again.
    services.savedPlaces = [&] { return saved; };
    auto router = routerFor(ViewRole::main, "library");
    answer(*router, "notify", {{"title", "Due"}});
    saved.accounts.clear();
    answer(*router, "notify", {{"title", "Due"}});
    ASSERT_EQ(notifications.posted().size(), 2u);
    // With the library and one account there are two places, so the subtitle says which one is
    // meant. Once the accounts are cleared only the library is left and the subtitle is dropped.
    EXPECT_EQ(notifications.posted()[0].subtitle, "On this Mac");
    EXPECT_EQ(notifications.posted()[1].subtitle, "");
}

// Kinds "local-reminder" and "Due" pass while the window is active; "mention" and "assigned" do
// not. Those held back are dropped, not queued, as the final list has just the one mention sent
// after the window became inactive.
TEST_F(DesktopRouterTest, WhileOurWindowIsActiveOnlyRemindersArePosted) {
    bool active = true;
    services.isActive = [&] { return active; };
    auto router = routerFor(ViewRole::main);
    // The kind doubles as the title, so the list of titles shows which kinds got through.
    for (const auto* kind : {"mention", "local-reminder", "assigned", "Due"})
        answer(*router, "notify", {{"title", kind}, {"kind", kind}});
    active = false;
    answer(*router, "notify", {{"title", "mention"}, {"kind", "mention"}});
    std::vector<std::string> titles;
    for (const auto& posted : notifications.posted())
        titles.push_back(posted.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"local-reminder", "Due", "mention"}));
}

// The page gets the empty object in each of these cases and is not told that nothing was posted.
TEST_F(DesktopRouterTest, NotifyPostsNothingWhenSwitchedOffUntitledOrUnavailable) {
    auto router = routerFor(ViewRole::main);
    EXPECT_EQ(answer(*router, "notify", {{"title", ""}}), Json::object());
    EXPECT_EQ(answer(*router, "notify", {{"title", 5}}), Json::object());
    defaults.set(std::string(desktopSettingsKey), {{"notifications", false}});
    EXPECT_EQ(answer(*router, "notify", {{"title", "Due"}}), Json::object());
    EXPECT_TRUE(notifications.posted().empty());

    // Switches notifications back on, so that the unavailable service is what stops the next post
    // and not the setting.
    defaults.remove(std::string(desktopSettingsKey));
    notifications.setUnavailable(true);
    EXPECT_EQ(answer(*router, "notify", {{"title", "Due"}}), Json::object());
    services.notifications = nullptr;
    EXPECT_EQ(answer(*router, "notify", {{"title", "Due"}}), Json::object());
    EXPECT_TRUE(notifications.posted().empty());
}

// Only a literal true pauses; "yes", false and a missing value all resume. The rows put a pause
// before each resume, so every row changes the state.
TEST_F(DesktopRouterTest, PauseShortcutPausesAndResumesTheHotKey) {
    auto router = routerFor(ViewRole::quickAdd);
    // A shortcut must be registered first, otherwise there would be nothing for the keys to hold
    // or release.
    hotKey.registerShortcut("Alt+Space");
    const struct {
        Json options;
        bool paused;
    } cases[] = {
        {{{"paused", true}}, true},   {Json::object(), false},    {{{"paused", true}}, true},
        {{{"paused", "yes"}}, false}, {{{"paused", true}}, true}, {{{"paused", false}}, false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(answer(*router, "pauseShortcut", row.options), Json::object());
        EXPECT_EQ(hotKey.paused(), row.paused) << row.options.dump();
        // Pausing really gives the key up to the system and resuming takes it back; it is more
        // than a flag.
        EXPECT_EQ(keys.held().has_value(), !row.paused) << row.options.dump();
    }
}

// Surrounding punctuation is stripped, so "(helo)," is checked as "helo". Several words, a word of
// 65 characters and values that are not text are answered as correctly spelled.
TEST_F(DesktopRouterTest, SpellingAnswersMisspelledWordsWithGuesses) {
    spelling.known = {"hello"};
    spelling.suggestions["helo"] = {"hello", "halo"};
    auto router = routerFor(ViewRole::main);
    const struct {
        Json options;
        Json reply;
    } cases[] = {
        {{{"word", "helo"}, {"context", "say helo"}}, {{"misspelled", true}, {"guesses", {"hello", "halo"}}}},
        {{{"word", "(helo),"}}, {{"misspelled", true}, {"guesses", {"hello", "halo"}}}},
        {{{"word", "Hello"}}, {{"misspelled", false}, {"guesses", Json::array()}}},
        {{{"word", "two words"}}, {{"misspelled", false}, {"guesses", Json::array()}}},
        {{{"word", std::string(65, 'q')}}, {{"misspelled", false}, {"guesses", Json::array()}}},
        {{{"word", 7}}, {{"misspelled", false}, {"guesses", Json::array()}}},
        {Json::object(), {{"misspelled", false}, {"guesses", Json::array()}}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(answer(*router, "spelling", row.options), row.reply) << row.options.dump();
    // Only the first three rows reach the spelling service; the others are answered without asking
    // it.
    EXPECT_EQ(spelling.checked, (std::vector<std::string>{"helo", "helo", "Hello"}));
}

TEST_F(DesktopRouterTest, IgnoredWordsHoldForTheCallingViewOnly) {
    auto first = routerFor(ViewRole::main);
    // Keeps the first page alive, because the next routerFor call replaces the fixture's view.
    auto firstView = view;
    auto second = routerFor(ViewRole::main);
    EXPECT_EQ(answer(*first, "ignoreWord", {{"word", "Quorin."}}), Json::object());
    EXPECT_EQ(answer(*first, "spelling", {{"word", "Quorin"}})["misspelled"], false);
    // The second view shares the same checker, so the ignored word must be stored per view and not
    // in the checker as a whole.
    EXPECT_EQ(answer(*second, "spelling", {{"word", "Quorin"}})["misspelled"], true);
    EXPECT_TRUE(spelling.learned.empty());

    // After ignoring a word the router calls a function in the page that asked, passing the
    // trimmed word "Quorin" without its full stop. The cast holds because routerFor puts a
    // ScriptedWebView in each view.
    const auto& calls = static_cast<ScriptedWebView&>(firstView->view()).functionCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].body.find("window.__quorinSelectWord"), std::string::npos);
    EXPECT_EQ(calls[0].arguments, (Json{{"word", "Quorin"}}));
}

// A learned word goes to the shared spelling service after trimming, which is why a view of
// another role accepts it too.
TEST_F(DesktopRouterTest, LearnedWordsHoldForEveryView) {
    auto first = routerFor(ViewRole::main);
    auto firstView = view;
    auto second = routerFor(ViewRole::floating);
    EXPECT_EQ(answer(*first, "learnWord", {{"word", " Vesk "}}), Json::object());
    EXPECT_EQ(spelling.learned, std::vector<std::string>{"Vesk"});
    EXPECT_EQ(answer(*second, "spelling", {{"word", "Vesk"}})["misspelled"], false);
    const auto& calls = static_cast<ScriptedWebView&>(firstView->view()).functionCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (Json{{"word", "Vesk"}}));

    // A word that is not checked is not learned either, and the page is not asked.
    answer(*first, "learnWord", {{"word", "two words"}});
    // Nothing is left of this word once its punctuation is stripped.
    answer(*first, "learnWord", {{"word", "..."}});
    EXPECT_EQ(spelling.learned.size(), 1u);
    EXPECT_EQ(calls.size(), 1u);
}

// The call is present in the build, so it must answer with the empty object and not with
// "unavailable", whatever text it gets.
TEST_F(DesktopRouterTest, LookUpDoesNothingAndAnswersTheEmptyObject) {
    auto router = routerFor(ViewRole::main);
    for (const auto& options :
         {Json{{"x", 1}, {"y", 2}, {"text", "word"}}, Json{{"text", "  "}}, Json::object()})
        EXPECT_EQ(answer(*router, "lookUp", options), Json::object());
}

} // namespace

namespace {

// Installs the two panel hooks, without which these calls are unavailable, and records what
// reaches them.
class QuickAddCalls : public DesktopRouterTest {
  protected:
    QuickAddCalls() {
        state.hideQuickAdd = [this] { ++hides; };
        state.sizeQuickAdd = [this](double height) { heights.push_back(height); };
    }
    int hides = 0;
    std::vector<double> heights;
};

// Both hooks are set, so calls from the other roles succeed, yet they must not reach the panel.
// Options that closeQuickAdd does not know are ignored.
TEST_F(QuickAddCalls, OnlyTheQuickAddPageClosesAndSizesThePanel) {
    for (const auto role : {ViewRole::main, ViewRole::runner, ViewRole::floating, ViewRole::menuNote}) {
        auto router = routerFor(role);
        EXPECT_EQ(answer(*router, "closeQuickAdd"), Json::object());
        EXPECT_EQ(answer(*router, "sizeQuickAdd", {{"height", 200}}), Json::object());
    }
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(heights.empty());
    auto router = routerFor(ViewRole::quickAdd);
    EXPECT_EQ(answer(*router, "closeQuickAdd", {{"ignored", true}}), Json::object());
    EXPECT_EQ(hides, 1);
}

// A height of -3 is passed on as it is, so the hook itself has to cope with any finite number.
// Values that are not numbers never reach it, though the page still gets a normal reply.
TEST_F(QuickAddCalls, SizeQuickAddPassesOnlyFiniteNumbers) {
    auto router = routerFor(ViewRole::quickAdd);
    for (const auto& options : {Json{{"height", 412.5}}, Json{{"height", -3}}, Json{{"height", true}},
                                Json{{"height", "300"}}, Json::object(), Json{{"height", nullptr}}})
        EXPECT_EQ(answer(*router, "sizeQuickAdd", options), Json::object()) << options.dump();
    EXPECT_EQ(heights, (std::vector<double>{412.5, -3}));
}

// The base fixture sets neither hook, so even the quick-add page is refused.
TEST_F(DesktopRouterTest, WithoutThePanelTheQuickAddCallsAreNotInTheBuild) {
    auto router = routerFor(ViewRole::quickAdd);
    for (const auto* name : {"closeQuickAdd", "sizeQuickAdd"})
        EXPECT_EQ(failure(*router, name).code, "unavailable") << name;
}

// The role is read from the page at the time of the call. With the page gone it cannot be
// confirmed as the quick-add page, so the panel stays open.
TEST_F(DesktopRouterTest, APageGoneBeforeItsCallChangesNothing) {
    int hides = 0;
    state.hideQuickAdd = [&] { ++hides; };
    auto router = routerFor(ViewRole::quickAdd);
    view.reset();
    EXPECT_EQ(answer(*router, "closeQuickAdd"), Json::object());
    EXPECT_EQ(hides, 0);
}

// Lists are cut to 400 entries, and names over 60 characters or of another type are left out, not
// shortened. The route is treated differently: 100 characters are cut to 40. A flag that is not a
// boolean, such as "no" or 1, counts as not given.
TEST_F(DesktopRouterTest, SetMenuStateReplacesTheCallingViewsState) {
    auto router = routerFor(ViewRole::main);
    std::vector<Json> tooMany;
    for (int n = 0; n < 500; ++n)
        tooMany.push_back("item." + std::to_string(n));
    EXPECT_EQ(answer(*router, "setMenuState",
                     {{"disabled", tooMany},
                      {"checked", {"view.cards", std::string(61, 'x'), std::string(60, 'y'), 7, nullptr}},
                      {"ai", false},
                      {"sidebar", "no"},
                      {"inspector", true},
                      {"focus", 1},
                      {"find", true},
                      {"locked", true},
                      {"route", std::string(100, 'r')}}),
              Json::object());
    // States are looked up by view. Entries are taken in order, so item.0 to item.399 stay and
    // item.400 is gone.
    auto stored = state.pageStates.of(view);
    EXPECT_EQ(stored.disabled.size(), 400u);
    EXPECT_TRUE(stored.disabled.contains("item.399"));
    EXPECT_FALSE(stored.disabled.contains("item.400"));
    EXPECT_EQ(stored.checked, (std::set<std::string>{"view.cards", std::string(60, 'y')}));
    EXPECT_EQ(stored.ai, false);
    EXPECT_EQ(stored.sidebar, std::nullopt);
    EXPECT_EQ(stored.inspector, true);
    EXPECT_EQ(stored.focus, std::nullopt);
    EXPECT_TRUE(stored.find);
    EXPECT_EQ(stored.locked, true);
    EXPECT_EQ(stored.route, std::string(40, 'r'));
    EXPECT_TRUE(stored.reported);

    answer(*router, "setMenuState", {{"disabled", "file.export"}, {"route", 5}});
    PageState empty;
    // Even a report with nothing usable in it marks the page as having reported, which sets it
    // apart from a page that never did.
    empty.reported = true;
    EXPECT_EQ(state.pageStates.of(view), empty) << "a report replaces the whole state";
}

// An unusable path does not stop the call: the main window is still brought to the caller's place,
// only without a path.
TEST_F(DesktopRouterTest, OpenInMainOpensThePathOfTheCallersPlace) {
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> opened;
    int hidden = 0;
    int activated = 0;
    state.switchPlaceInPage = [&](const std::optional<std::string>& path,
                                  const std::optional<std::string>& place) {
        opened.emplace_back(path, place);
    };
    state.hideQuickAdd = [&] { ++hidden; };
    state.activate = [&] { ++activated; };
    auto router = routerFor(ViewRole::main, "acct:u1");
    const std::pair<Json, std::optional<std::string>> rows[] = {
        {{{"path", "/d/NOTE"}}, "/d/NOTE"},
        {{{"path", "//elsewhere.example/x"}}, std::nullopt},
        {{{"path", "tasks"}}, std::nullopt},
        {{{"path", 3}}, std::nullopt},
        {Json::object(), std::nullopt},
        {{{"path", "/" + std::string(600, 'a')}}, "/" + std::string(499, 'a')},
    };
    for (const auto& [options, path] : rows) {
        opened.clear();
        EXPECT_EQ(answer(*router, "openInMain", options), Json::object());
        EXPECT_EQ(opened, (decltype(opened){{path, "acct:u1"}})) << options.dump();
    }
    EXPECT_EQ(hidden, 0);
    // Activation happens once for each of the six rows, including those without a usable path.
    EXPECT_EQ(activated, 6);

    // This replaces the main page's view. Only a call from the quick-add role hides the panel,
    // which is why the count was still 0 above.
    auto quickAdd = routerFor(ViewRole::quickAdd, "library");
    answer(*quickAdd, "openInMain", {{"path", "/tasks"}});
    EXPECT_EQ(hidden, 1) << "the quick-add panel hides first";
    EXPECT_EQ(opened.back(),
              (std::pair<std::optional<std::string>, std::optional<std::string>>{"/tasks", "library"}));
}

// The place switch is the hook this call depends on, so without it even the main page is refused.
TEST_F(DesktopRouterTest, WithoutThePlaceSwitchOpenInMainIsNotInTheBuild) {
    auto router = routerFor(ViewRole::main);
    EXPECT_EQ(failure(*router, "openInMain").code, "unavailable");
}

} // namespace
