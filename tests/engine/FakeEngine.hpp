#pragma once
// A fake engine behind a ScriptedTransport, for driving an EngineClient on a manual run loop:
// it answers hello as told, watches with the subscription id, window and unwatch requests with
// {}, and other requests from a table by name. A request whose name (or kind, for hello) is
// held stays unanswered until the test answers or fails it.
#include "engine/EngineClient.hpp"
#include "engine/ScriptedTransport.hpp"
#include "engine/contract/ContractCatalog.hpp"

#include "platform/Awaitables.hpp"
#include "platform/WorkQueue.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/engine/SettleLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quorin::testing {

using contract::JSONValue;

inline contract::HelloValue helloValue(std::int64_t protocol = 1, std::string hash = "3f67f4dc",
                                       std::int64_t revision = 38, bool ready = true) {
    contract::HelloValue hello{};
    hello.protocol = protocol;
    hello.revision = revision;
    hello.build = "test";
    hello.schemaHash = std::move(hash);
    hello.ready = ready;
    return hello;
}

inline contract::AppInfo appInfo() {
    return contract::AppInfo{contract::AppInfo::Platform::macos, "1.0", "100", 7, std::string("other")};
}

class FakeEngine {
  public:
    struct Held {
        JSONValue request;
        ReplyOnce<JSONValue> reply;
        std::chrono::steady_clock::time_point at;
    };

    explicit FakeEngine(RunLoop& loop)
        : loop(loop), transport(std::make_shared<ScriptedTransport>(
                          [this](JSONValue request) { return respond(std::move(request)); })) {}

    // What the engine answers, by request name; a failure is thrown as it stands.
    std::map<std::string, std::function<JSONValue(const JSONValue&)>> answers;
    // Names (and "hello") whose requests stay unanswered.
    std::set<std::string> holding;
    std::vector<Held> held;
    contract::HelloValue hello = helloValue();

    const std::vector<JSONValue>& sent() const { return transport->sent(); }
    std::vector<JSONValue> sentOfKind(const std::string& kind) const {
        std::vector<JSONValue> found;
        for (const auto& request : sent())
            if (request["kind"] && request["kind"]->string() == kind) found.push_back(request);
        return found;
    }
    std::vector<std::string> sentIds() const {
        std::vector<std::string> ids;
        for (const auto& request : sent())
            ids.push_back(request["id"]->string().value_or(""));
        return ids;
    }
    // Answers the held request at index with a value.
    void answerHeld(std::size_t index, JSONValue value) {
        auto reply = held.at(index).reply;
        reply(std::move(value));
    }

    RunLoop& loop;
    std::shared_ptr<ScriptedTransport> transport;

  private:
    Task<JSONValue> respond(JSONValue request) {
        auto kind = request["kind"]->string().value_or("");
        auto name = request["name"] ? request["name"]->string().value_or("") : kind;
        if (holding.contains(name)) {
            auto park = [this, request](ReplyOnce<JSONValue> reply) {
                held.push_back(Held{request, reply, loop.now()});
            };
            co_return co_await awaitReply<JSONValue>(loop, park);
        }
        if (kind == "hello") co_return JSONValue::from(hello);
        if (kind == "unwatch" || kind == "window") co_return JSONValue(JSONValue::Object{});
        auto answer = answers.find(name);
        if (answer != answers.end()) co_return answer->second(request);
        if (kind == "watch") co_return JSONValue(JSONValue::Object{{"sub", *request["sub"]}});
        throw EngineFailure::engine(
            contract::EngineError{"unknown_command", "No such request.", std::nullopt});
    }
};

// A client over a fake engine on a manual loop, with a real decode queue.
class EngineClientTest : public ::testing::Test {
  protected:
    EngineClientTest() : engine(loop) { makeClient(); }
    ~EngineClientTest() override {
        client.reset();
        engine.held.clear();
        settle();
        loop.advance(std::chrono::seconds(60));
    }

    void makeClient() {
        client = EngineClient::create(engine.transport, "local", appInfo(),
                                      EngineClient::Environment{loop, loop.clock(), decodeQueue});
    }

    void settle() { quorin::testing::settle(loop, decodeQueue); }
    void advance(std::chrono::nanoseconds step) {
        loop.advance(step);
        settle();
    }
    void startReady() {
        client->start();
        settle();
        ASSERT_EQ(client->state().current().kind, EngineClient::StateKind::ready);
    }

    template <class T> static Task<void> keep(Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
        co_await capture(std::move(task), *outcome);
    }
    // Starts the task from the loop; the outcome lives as long as either side needs it.
    template <class T> std::shared_ptr<Outcome<T>> run(Task<T> task) {
        auto outcome = std::make_shared<Outcome<T>>();
        spawn(loop, keep(std::move(task), outcome));
        return outcome;
    }

    void push(const std::string& json) {
        engine.transport->pushJson(json);
        settle();
    }

    ManualRunLoop loop;
    WorkQueue decodeQueue{"com.quorin.engine.decode", 1};
    FakeEngine engine;
    std::shared_ptr<EngineClient> client;
};

template <class T> EngineFailure failureOf(const Outcome<T>& outcome) {
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.error) << "the task did not fail";
    try {
        if (outcome.error) std::rethrow_exception(outcome.error);
    } catch (const EngineFailure& failure) {
        return failure;
    } catch (...) {
        ADD_FAILURE() << "not an EngineFailure";
    }
    return EngineFailure::cancelled();
}

} // namespace quorin::testing
