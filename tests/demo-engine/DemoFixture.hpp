#pragma once
// A seeded demo engine and a real engine client over its transport, on a manual loop and clock,
// with a fixed time for the seed and row hashes from a counter.
#include "demo-engine/DemoEngine.hpp"

#include "engine/EngineClient.hpp"

#include "platform/CancelToken.hpp"
#include "platform/WorkQueue.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/engine/SettleLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace quorin::testing {

using contract::JSONValue;

// 2026-10-24T06:00:00Z.
inline const std::chrono::system_clock::time_point demoNow{std::chrono::seconds(1792821600)};

class DemoTest : public ::testing::Test {
  protected:
    DemoTest() : clock(demoNow), loop(clock) {
        engine = DemoEngine::create(DemoEngine::Environment{loop, clock, [this] { return nextHash(); },
                                                            ScriptedTransport::Recording::on},
                                    true, demoNow);
        client = engine->client(decodeQueue);
        client->start();
        settle();
    }
    ~DemoTest() override {
        eventsToken.cancel();
        settle();
        eventStreams.clear();
        client.reset();
        settle();
        loop.advance(std::chrono::seconds(60));
    }

    std::string nextHash() {
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llu", ++hashes);
        return text;
    }

    void settle() { quorin::testing::settle(loop, decodeQueue); }

    template <class T> static Task<void> keep(Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
        co_await capture(std::move(task), *outcome);
    }
    template <class T> std::shared_ptr<Outcome<T>> start(Task<T> task) {
        auto outcome = std::make_shared<Outcome<T>>();
        spawn(loop, keep(std::move(task), outcome));
        return outcome;
    }
    // Runs the task to its end and returns its value; a failure fails the test.
    template <class T> T run(Task<T> task) {
        auto outcome = start(std::move(task));
        settle();
        EXPECT_TRUE(outcome->done);
        if (outcome->error) std::rethrow_exception(outcome->error);
        return std::move(*outcome->value);
    }
    // Runs the task to its end and returns the engine error it failed with.
    template <class T> contract::EngineError failure(Task<T> task) {
        auto outcome = start(std::move(task));
        settle();
        EXPECT_TRUE(outcome->done);
        try {
            if (outcome->error) std::rethrow_exception(outcome->error);
        } catch (const EngineFailure& failure) {
            if (const auto* error = failure.engineError()) return *error;
            ADD_FAILURE() << failure.description();
            return {};
        }
        ADD_FAILURE() << "the request did not fail";
        return {};
    }
    // Any request through the client, its reply's value read as JSON.
    Task<JSONValue> send(OutgoingKind kind, std::string name, JSONValue args,
                         std::optional<contract::ListWindow> window = std::nullopt) {
        OutgoingMessage message;
        message.id = "t" + std::to_string(++requests);
        message.kind = kind;
        message.place = "acct:demo";
        message.name = std::move(name);
        message.args = AnyArgs::of(std::move(args));
        message.window = window;
        return client->send<JSONValue>(std::move(message));
    }
    // Writes the name of every event the client hands out, as it arrives, into journal.
    void journalEvents(std::vector<std::string>& journal) {
        auto stream = std::shared_ptr<EngineEventStream>(client->events());
        spawn(loop, collect(stream, journal, eventsToken));
        eventStreams.push_back(std::move(stream));
    }
    static Task<void> collect(std::shared_ptr<EngineEventStream> stream, std::vector<std::string>& journal,
                              CancelToken token) {
        for (;;) {
            auto event = co_await stream->next(token);
            journal.emplace_back(event.name());
        }
    }
    // Runs the request and writes label into journal when its caller has the reply.
    template <class T> void journalReply(Task<T> task, std::vector<std::string>& journal, std::string label) {
        spawn(loop, noteReply(std::move(task), journal, std::move(label)));
    }
    template <class T>
    static Task<void> noteReply(Task<T> task, std::vector<std::string>& journal, std::string label) {
        co_await std::move(task);
        journal.push_back(std::move(label));
    }
    // A raw request of the protocol, answered by the engine's message loop.
    JSONValue raw(JSONValue::Object request) { return run(engine->respond(JSONValue(std::move(request)))); }

    unsigned long long hashes = 0;
    int requests = 0;
    CancelToken eventsToken;
    std::vector<std::shared_ptr<EngineEventStream>> eventStreams;
    ManualClock clock;
    ManualRunLoop loop;
    WorkQueue decodeQueue{"com.quorin.engine.decode", 1};
    std::shared_ptr<DemoEngine> engine;
    std::shared_ptr<EngineClient> client;
};

} // namespace quorin::testing
