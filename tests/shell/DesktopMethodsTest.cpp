/*
 * Covers the registry of desktop methods and the commands the shell asks a page to carry out. An
 * ask sends the page a command under a fresh id and waits; the page answers by calling
 * commandDone, which the router hands to the registered handler, and the matching ask resumes. If
 * no answer comes, a timeout on the loop ends the wait. The fixture plays both sides, and because
 * its clock moves only when a test advances it, timeouts are checked to the millisecond without
 * real waiting.
 */
#include "shell/DesktopMethods.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "shell/DesktopAsks.hpp"
#include "shell/DesktopRouter.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <regex>

using namespace quorin;
using namespace quorin::testing;
using json::Json;
using namespace std::chrono_literals;

namespace {

// Does nothing, since the registry tests only look at which names have a handler.
Task<Json> empty(Json, DesktopRouter&) {
    co_return Json::object();
}

TEST(DesktopMethods, AFamilysFeaturesAreListedOnceAllItsMethodsHaveHandlers) {
    std::set<std::string> features;
    DesktopMethods methods(features);
    methods.add("callStart", empty);
    methods.add("callPause", empty);
    methods.add("callResume", empty);
    methods.add("callStop", empty);
    EXPECT_TRUE(features.empty());
    // The fifth call method completes its family and brings in two features at once; the four
    // before it listed nothing.
    methods.add("callCancel", empty);
    EXPECT_EQ(features, (std::set<std::string>{"callCapture", "recordCall"}));
    methods.add("spotlightState", empty);
    // A name outside every family changes no feature but can still be found. spotlightState just
    // before it is only half of its family, and indexSpotlight must follow before that feature
    // appears.
    methods.add("somethingElse", empty);
    EXPECT_EQ(features, (std::set<std::string>{"callCapture", "recordCall"}));
    methods.add("indexSpotlight", empty);
    methods.add("floatNote", empty);
    EXPECT_EQ(features, (std::set<std::string>{"callCapture", "floatNote", "indexSpotlight", "recordCall"}));
    EXPECT_NE(methods.find("somethingElse"), nullptr);
    EXPECT_EQ(methods.find("clipboardRead"), nullptr);
}

TEST(DesktopMethods, RegisteringTwiceLeavesOneSetOfEntries) {
    std::set<std::string> features;
    DesktopMethods methods(features);
    ManualRunLoop loop;
    DesktopAsks asks(loop);
    // Starts with an entry already there, to show that registering appends "capabilities" once and
    // leaves what was there in place.
    std::vector<std::string> extras{"chrome-page"};
    registerDesktopMethods(methods, extras, asks);
    registerDesktopMethods(methods, extras, asks);
    EXPECT_EQ(extras, (std::vector<std::string>{"chrome-page", "capabilities"}));
    EXPECT_EQ(features, (std::set<std::string>{"commandDone"}));
    EXPECT_NE(methods.find("commandDone"), nullptr);
}

class DesktopAsksTest : public ::testing::Test {
  protected:
    // Gives the events a view, so that commands reach the scripted page, and registers
    // commandDone, through which answers come back to asks.
    DesktopAsksTest() {
        events->setView(page);
        registerDesktopMethods(methods, extras, asks);
    }

    // The ids of the commands the page was sent, in order.
    std::vector<std::string> sentIds() const {
        // The checks inside the loop run for every command sent so far, so each test that reads
        // the ids also verifies the plugin and event names.
        std::vector<std::string> ids;
        for (const auto& call : page->functionCalls()) {
            EXPECT_EQ(call.arguments.at("plugin"), "QuorinDesktop");
            EXPECT_EQ(call.arguments.at("event"), "command");
            ids.push_back(call.arguments.at("data").at("id").get<std::string>());
        }
        return ids;
    }

    // The answer of the page of `from` (the asked page by default), through the router as the
    // page sends it.
    Json pageAnswers(const Json& options, std::shared_ptr<BridgeEvents> from = {}) {
        BridgeContext context;
        // The events in the context tell the router which page is calling. Passing another page's
        // events makes the same answer come from a stranger.
        context.events = from ? std::move(from) : events;
        DesktopRouter router({context, {}, methods, state, defaults, services});
        Outcome<Json> outcome;
        spawn(loop, capture(router.routeDesktopCall("commandDone", options), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    Outcome<Json>& ask(Json command, std::chrono::duration<double> timeout = 20s) {
        // A deque keeps references to its elements valid when more are added at the end. The
        // running task writes into this outcome and tests hold on to it, so a vector, which may
        // move its elements, would leave both dangling at the next ask.
        auto& outcome = outcomes.emplace_back();
        spawn(loop, capture(asks.ask(std::move(command), events, timeout), outcome));
        // Lets the command go out before returning, so a test can read its id straight away.
        loop.runUntilIdle();
        return outcome;
    }

    ManualRunLoop loop;
    std::shared_ptr<ScriptedWebView> page = std::make_shared<ScriptedWebView>();
    std::shared_ptr<ViewEvents> events = ViewEvents::make(loop);
    std::set<std::string> features;
    DesktopMethods methods{features};
    DesktopState state;
    DesktopServices services;
    quorin::testing::TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    std::vector<std::string> extras;
    DesktopAsks asks{loop};
    std::deque<Outcome<Json>> outcomes;
};

TEST_F(DesktopAsksTest, TheCommandGoesOutWithAFreshIdAndTheAnswerComesBack) {
    auto& waiting = ask({{"type", "intent"}, {"id", "caller's"}, {"name", "newNote"}});
    ASSERT_EQ(page->functionCalls().size(), 1u);
    const auto data = page->functionCalls()[0].arguments.at("data");
    const auto id = data.at("id").get<std::string>();
    EXPECT_TRUE(
        std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // The caller's own id is replaced by the fresh one, while the other fields pass through
    // unchanged.
    EXPECT_EQ(data, (Json{{"type", "intent"}, {"id", id}, {"name", "newNote"}}));
    EXPECT_FALSE(waiting.done);

    // The page gets an empty object back. The ask receives only what stood under "value", without
    // the id.
    EXPECT_EQ(pageAnswers({{"id", id}, {"value", {{"handled", true}}}}), Json::object());
    pumpUntil(loop, [&] { return waiting.done; });
    EXPECT_EQ(waiting.value, (Json{{"handled", true}}));
    EXPECT_EQ(asks.waiting(), 0u);
}

TEST_F(DesktopAsksTest, AnAnswerWithoutAnObjectValueResumesWithOk) {
    // Only an object under "value" is handed on; text or an array is not. The ask then gets just
    // "ok", which is true unless the page sent the boolean false, so the string "no" still counts
    // as true.
    const struct {
        Json answer;
        Json received;
    } cases[] = {
        {Json::object(), {{"ok", true}}},
        {{{"value", "text"}}, {{"ok", true}}},
        {{{"value", Json::array()}, {"ok", false}}, {{"ok", false}}},
        {{{"ok", "no"}}, {{"ok", true}}},
        {{{"ok", false}}, {{"ok", false}}},
    };
    for (const auto& row : cases) {
        auto& waiting = ask({{"type", "share"}});
        auto answer = row.answer;
        // The id exists only once the command has been sent. The sent commands pile up over the
        // rows, so the last id belongs to the ask just made.
        answer["id"] = sentIds().back();
        pageAnswers(answer);
        pumpUntil(loop, [&] { return waiting.done; });
        EXPECT_EQ(waiting.value, row.received) << row.answer.dump();
    }
}

TEST_F(DesktopAsksTest, TwoAsksAtOnceAreAnsweredApart) {
    auto& first = ask({{"type", "a"}});
    auto& second = ask({{"type", "b"}});
    const auto ids = sentIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // Answered in reverse order, so matching by arrival instead of by id would resume the wrong
    // ask.
    pageAnswers({{"id", ids[1]}, {"value", {{"which", "b"}}}});
    pumpUntil(loop, [&] { return second.done; });
    // Gives the first ask every chance to resume by mistake before it is checked to be still
    // waiting.
    loop.runUntilIdle();
    EXPECT_FALSE(first.done);
    EXPECT_EQ(second.value, (Json{{"which", "b"}}));
    pageAnswers({{"id", ids[0]}, {"value", {{"which", "a"}}}});
    pumpUntil(loop, [&] { return first.done; });
    EXPECT_EQ(first.value, (Json{{"which", "a"}}));
}

TEST_F(DesktopAsksTest, AnUnansweredCommandEndsByItsTimeoutAndALateAnswerChangesNothing) {
    auto& waiting = ask({{"type", "print"}}, 1.5s);
    // One millisecond short of the 1.5 seconds; the next step reaches the limit exactly.
    loop.advance(1499ms);
    loop.runUntilIdle();
    EXPECT_FALSE(waiting.done);
    loop.advance(1ms);
    pumpUntil(loop, [&] { return waiting.done; });
    EXPECT_EQ(waiting.value, (Json{{"ok", false}, {"message", "Quorin didn't answer in time."}}));
    // The late answer is accepted with the usual empty object, so the page can't tell that nobody
    // was waiting any more.
    EXPECT_EQ(pageAnswers({{"id", sentIds()[0]}, {"value", {{"late", true}}}}), Json::object());
    EXPECT_EQ(waiting.value, (Json{{"ok", false}, {"message", "Quorin didn't answer in time."}}));
}

TEST_F(DesktopAsksTest, AnAnswerInTimeIsNotFollowedByTheTimeout) {
    auto& waiting = ask({{"type", "print"}}, 2s);
    pageAnswers({{"id", sentIds()[0]}});
    pumpUntil(loop, [&] { return waiting.done; });
    // Goes past the 2-second limit. The timeout must not replace an outcome that the answer has
    // already settled.
    loop.advance(3s);
    loop.runUntilIdle();
    EXPECT_EQ(waiting.value, (Json{{"ok", true}}));
}

TEST_F(DesktopAsksTest, AnswersForUnknownIdsAreIgnored) {
    auto& waiting = ask({{"type", "x"}});
    // No id, an id that isn't a string, and a string that matches no ask. None of them may throw
    // or disturb the ask that is waiting.
    for (const auto& answer : {Json::object(), Json{{"id", 5}}, Json{{"id", "not-an-ask"}}})
        EXPECT_EQ(pageAnswers(answer), Json::object());
    loop.runUntilIdle();
    EXPECT_FALSE(waiting.done);
    EXPECT_EQ(asks.waiting(), 1u);
    // The default timeout of the ask helper; the ask still ends in the normal way after the stray
    // answers.
    loop.advance(20s);
    pumpUntil(loop, [&] { return waiting.done; });
    EXPECT_EQ(waiting.value, (Json{{"ok", false}, {"message", "Quorin didn't answer in time."}}));
    EXPECT_EQ(asks.waiting(), 0u);
}

TEST_F(DesktopAsksTest, OnlyTheAskedPageMayAnswer) {
    auto& waiting = ask({{"type", "share"}});
    const auto id = sentIds()[0];
    auto otherPage = std::make_shared<ScriptedWebView>();
    const auto other = ViewEvents::make(loop);
    other->setView(otherPage);
    // Knowing the right id is not enough: the answer must also come with the events of the page
    // that was asked. The other page gets the same empty object, and the ask stays open for the
    // real answer.
    EXPECT_EQ(pageAnswers({{"id", id}, {"value", {{"handled", true}}}}, other), Json::object());
    loop.runUntilIdle();
    EXPECT_FALSE(waiting.done);
    EXPECT_EQ(asks.waiting(), 1u);

    pageAnswers({{"id", id}, {"value", {{"from", "asked"}}}});
    pumpUntil(loop, [&] { return waiting.done; });
    EXPECT_EQ(waiting.value, (Json{{"from", "asked"}}));
}

TEST_F(DesktopAsksTest, NoPageAnswersForAClosedOne) {
    auto& waiting = ask({{"type", "print"}}, 5s);
    const auto id = sentIds()[0];
    // Drops the fixture's hold on the asked page's events before new ones are made. New events may
    // be placed at an address that was just freed, so comparing bare addresses could take the
    // later page for the closed one.
    events.reset();
    const auto later = ViewEvents::make(loop);
    later->setView(std::make_shared<ScriptedWebView>());
    EXPECT_EQ(pageAnswers({{"id", id}}, later), Json::object());
    loop.runUntilIdle();
    EXPECT_FALSE(waiting.done);
    // Closing the page doesn't end the ask early; it waits out its full 5 seconds and then gets
    // the ordinary timeout result.
    loop.advance(5s);
    pumpUntil(loop, [&] { return waiting.done; });
    EXPECT_EQ(waiting.value, (Json{{"ok", false}, {"message", "Quorin didn't answer in time."}}));
}

} // namespace
