// The in-process transport: reply envelopes around the responder's answers, the record of
// requests, and batches and lifecycle events pushed by hand.
#include "engine/ScriptedTransport.hpp"

#include "engine/EngineFailure.hpp"
#include "engine/contract/Coding.hpp"
#include "platform/Awaitables.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;
using contract::JSONValue;
namespace support = quorin::testing;
using support::Outcome;

namespace {

using Json = nlohmann::json;

// Runs a call that finishes without waiting on anything.
Outcome<std::string> callNow(ScriptedTransport& transport, std::string request) {
    // This is declared before the held task, so it is destroyed after it, and the task never
    // refers to a result that has gone.
    Outcome<std::string> outcome;
    auto held = support::hold(support::capture(transport.call(std::move(request)), outcome));
    // Nothing here turns a run loop, so a responder that waits for an answer would fail at this
    // check. Tests that need waiting hold the call themselves.
    EXPECT_TRUE(outcome.done);
    return outcome;
}

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value. A
// failed call yields a null Json instead of reading an empty optional, so the caller's own
// comparisons then fail as well.
Json replyOf(const Outcome<std::string>& outcome) {
    EXPECT_TRUE(outcome.value) << "the call failed";
    return outcome.value ? Json::parse(*outcome.value) : Json();
}

// The request is taken by value, so it lives in the coroutine's own frame, and the lambda captures
// nothing that could go out of scope.
ScriptedTransport::Responder echo() {
    return [](JSONValue request) -> Task<JSONValue> { co_return request; };
}

} // namespace

TEST(ScriptedTransport, RepliesCarryTheRequestIdOnlyWhenItIsAText) {
    struct Case {
        const char* request;
        const char* id;
    };
    // The id is copied only from a top-level text member. The number 7 gives "" and not "7", and
    // an id inside an array element does not count. Arrays and bare strings are still answered,
    // because being JSON is enough.
    const Case cases[] = {
        {R"({"v":1,"id":"c7","kind":"command"})", "c7"},
        {R"({"v":1,"kind":"command"})", ""},
        {R"({"v":1,"id":7,"kind":"command"})", ""},
        {R"({"v":1,"id":null})", ""},
        {R"([{"id":"c1"}])", ""},
        {R"("c1")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        ScriptedTransport transport(echo());
        auto reply = replyOf(callNow(transport, c.request));
        EXPECT_EQ(reply["kind"], "reply");
        EXPECT_EQ(reply["id"], c.id);
        EXPECT_EQ(reply["ok"], true);
        EXPECT_EQ(reply["value"], Json::parse(c.request));
        // This stops the test when nothing was recorded, since the next line indexes the first
        // entry.
        ASSERT_EQ(transport.sent().size(), 1u);
        EXPECT_EQ(transport.sent()[0], contract::decode<JSONValue>(c.request));
    }
}

TEST(ScriptedTransport, TheResponderGetsTheDecodedRequestAndItsValueIsTheReplyValue) {
    // Declared before the transport, whose responder writes to it by reference.
    JSONValue seen;
    ScriptedTransport transport([&seen](JSONValue request) -> Task<JSONValue> {
        seen = request;
        co_return JSONValue(JSONValue::Object{{"sub", JSONValue("v1")}});
    });
    auto reply = replyOf(callNow(transport, R"({"v":1,"id":"w2","kind":"watch","name":"home"})"));
    // The whole envelope is compared, so an extra or missing member fails too, not just a wrong
    // value.
    EXPECT_EQ(reply, Json::parse(R"({"kind":"reply","id":"w2","ok":true,"value":{"sub":"v1"}})"));
    EXPECT_EQ(*seen["name"], JSONValue("home"));
}

// An engine error thrown by the responder counts as an answer: the call succeeds, and its reply
// has "ok" false and carries code, message and data under "error".
TEST(ScriptedTransport, AnEngineErrorBecomesAFailedReply) {
    ScriptedTransport transport([](JSONValue) -> Task<JSONValue> {
        throw EngineFailure::engine(contract::EngineError{
            .code = "invalid_args", .message = "No such note.", .data = {{{"field", JSONValue("id")}}}});
        // Never reached, but the co_return makes the lambda a coroutine, so the throw happens
        // inside the task and not in a plain function call.
        co_return JSONValue();
    });
    auto reply = replyOf(callNow(transport, R"({"id":"c3"})"));
    EXPECT_EQ(reply, Json::parse(R"({"kind":"reply","id":"c3","ok":false,
        "error":{"code":"invalid_args","message":"No such note.","data":{"field":"id"}}})"));
}

// The kind of failure decides, not its type: a timeout is also an EngineFailure, yet it ends the
// call with an exception where an engine error would become a reply.
TEST(ScriptedTransport, OtherFailuresReachTheCallerWithoutAReply) {
    ScriptedTransport timingOut([](JSONValue) -> Task<JSONValue> {
        throw EngineFailure::timeout("command note.star");
        co_return JSONValue();
    });
    auto outcome = callNow(timingOut, R"({"id":"c1"})");
    EXPECT_FALSE(outcome.value);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const EngineFailure& failure) {
        // The same failure must arrive unchanged, including its text. An exception of another type
        // would pass this catch and fail the test.
        EXPECT_EQ(failure, EngineFailure::timeout("command note.star"));
    }

    ScriptedTransport throwing([](JSONValue) -> Task<JSONValue> {
        throw std::runtime_error("responder broke");
        co_return JSONValue();
    });
    outcome = callNow(throwing, R"({"id":"c1"})");
    EXPECT_FALSE(outcome.value);
    EXPECT_THROW(std::rethrow_exception(outcome.error), std::runtime_error);
    // The request is recorded even though its responder threw, so the record does not depend on an
    // answer.
    EXPECT_EQ(throwing.sent().size(), 1u);
}

TEST(ScriptedTransport, RequestTextThatIsNoJsonIsNeitherRecordedNorAnswered) {
    int calls = 0;
    ScriptedTransport transport([&calls](JSONValue request) -> Task<JSONValue> {
        ++calls;
        co_return request;
    });
    // The third text begins with a complete object, which shows that the whole text must be JSON
    // and not just its start.
    for (const char* text : {"", "{", "{\"id\":\"c1\"} trailing", "nope"}) {
        SCOPED_TRACE(text);
        auto outcome = callNow(transport, text);
        EXPECT_FALSE(outcome.value);
        EXPECT_THROW(std::rethrow_exception(outcome.error), contract::DecodeError);
    }
    // The counter and the record together show that parsing comes before both steps: a text that
    // fails to parse leaves no trace in either.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(transport.sent().empty());
}

TEST(ScriptedTransport, CallsAreRecordedInTheOrderTheyBeganWhicheverFinishesFirst) {
    ManualRunLoop loop;
    // Each responder parks its reply here, so the test chooses which call finishes first.
    std::vector<ReplyOnce<JSONValue>> answers;
    ScriptedTransport transport([&](JSONValue) -> Task<JSONValue> {
        // The callable is a named local, so it stays in the coroutine's frame while the reply is
        // awaited.
        auto start = [&answers](ReplyOnce<JSONValue> reply) { answers.push_back(reply); };
        co_return co_await awaitReply<JSONValue>(loop, start);
    });
    Outcome<std::string> first, second;
    auto heldFirst = support::hold(support::capture(transport.call(R"({"id":"q1"})"), first));
    auto heldSecond = support::hold(support::capture(transport.call(R"({"id":"q2"})"), second));
    // Both responders have run up to their wait although the loop has not turned yet, so the calls
    // began in the order they were made.
    ASSERT_EQ(answers.size(), 2u);
    // The second call is answered first, so the order of finishing is the reverse of the order of
    // beginning.
    answers[1](JSONValue("two"));
    loop.runUntilIdle();
    EXPECT_TRUE(second.done);
    EXPECT_FALSE(first.done);
    answers[0](JSONValue("one"));
    loop.runUntilIdle();

    EXPECT_EQ(replyOf(first)["value"], "one");
    EXPECT_EQ(replyOf(second)["value"], "two");
    // Had requests been recorded on completion, q2 would come first here.
    ASSERT_EQ(transport.sent().size(), 2u);
    EXPECT_EQ(*transport.sent()[0]["id"], JSONValue("q1"));
    EXPECT_EQ(*transport.sent()[1]["id"], JSONValue("q2"));
}

TEST(ScriptedTransport, ACallInFlightOutlivesTheTransport) {
    ManualRunLoop loop;
    std::vector<ReplyOnce<JSONValue>> answers;
    // The suffix is owned by the lambda and read only after the wait. The call must therefore keep
    // the responder alive by itself once the transport is destroyed, or that read would touch
    // freed memory.
    auto transport = std::make_unique<ScriptedTransport>(
        [&answers, &loop, suffix = std::string("!")](JSONValue) -> Task<JSONValue> {
            auto start = [&answers](ReplyOnce<JSONValue> reply) { answers.push_back(reply); };
            auto text = co_await awaitReply<JSONValue>(loop, start);
            co_return JSONValue(*text.string() + suffix);
        });
    Outcome<std::string> outcome;
    auto held = support::hold(support::capture(transport->call(R"({"id":"c1"})"), outcome));
    // Destroyed while the responder is still waiting for its answer.
    transport.reset();
    ASSERT_EQ(answers.size(), 1u);
    answers[0](JSONValue("done"));
    loop.runUntilIdle();
    // "done" from the late answer plus "!" from the lambda's own capture.
    EXPECT_EQ(replyOf(outcome)["value"], "done!");
}

TEST(ScriptedTransport, WithRecordingOffRequestsAreAnsweredButNotKept) {
    // The echo responder still sees the request, passcode included, but sent() stays empty.
    ScriptedTransport transport(echo(), ScriptedTransport::Recording::off);
    auto reply = replyOf(callNow(transport, R"({"id":"c1","args":{"passcode":"1234"}})"));
    EXPECT_EQ(reply["id"], "c1");
    EXPECT_TRUE(transport.sent().empty());
}

TEST(ScriptedTransport, PushedBatchesReachTheHandler) {
    ScriptedTransport transport(echo());
    // No handler is set yet, so these two batches are dropped. They are not queued for a handler
    // that comes later, as the count below shows.
    transport.pushJson(R"([{"t":"update"}])");
    transport.push(JSONValue(JSONValue::Array{}));

    std::vector<std::string> batches;
    transport.onBatch = [&batches](std::string bytes) { batches.push_back(std::move(bytes)); };
    // Text pushed this way is handed on as it is, without being parsed, so a test can feed broken
    // batches to a reader.
    transport.pushJson("not json [");
    transport.push(JSONValue(
        JSONValue::Array{JSONValue(JSONValue::Object{{"sub", JSONValue("v1")}, {"rev", JSONValue(2.0)}})}));
    // JSON has no form for NaN or infinity, at the top level or nested, so neither of these pushes
    // reaches the handler.
    transport.push(JSONValue(std::numeric_limits<double>::quiet_NaN()));
    transport.push(JSONValue(JSONValue::Array{JSONValue(std::numeric_limits<double>::infinity())}));

    // Six pushes give two batches: two came before the handler and two could not be encoded.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], "not json [");
    // Parsed before comparing, so member order and the spelling of 2.0 as 2 or 2.0 do not matter.
    EXPECT_EQ(Json::parse(batches[1]), Json::parse(R"([{"sub":"v1","rev":2}])"));
}

TEST(ScriptedTransport, SimulatedLifecycleEventsReachTheHandlerOnce) {
    ScriptedTransport transport(echo());
    // Sent before a handler exists, so it is lost. The list below holds one terminated event, not
    // two.
    transport.simulate(PageLifecycle::terminated);

    std::vector<PageLifecycle> events;
    transport.onLifecycle = [&events](PageLifecycle event) { events.push_back(event); };
    transport.simulate(PageLifecycle::terminated);
    transport.simulate(PageLifecycle::reloading);
    EXPECT_EQ(events, (std::vector{PageLifecycle::terminated, PageLifecycle::reloading}));
}
