// The subscriptions part on its own, over a ready connection to a fake engine: what a store may
// ask of it by subscription id, and which of those asks reach the engine.
#include "tests/engine/FakeEngine.hpp"

#include <functional>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

namespace {

// Puts requests, connection and subscriptions together without an EngineClient, then counts the
// watch and unwatch requests that reach the fake engine after each ask. The constructor attaches
// the parts, starts the connection and settles, so a test begins with hello answered. Each part is
// built from members declared above it, so their order can't be changed freely.
class EngineSubscriptionsTest : public ::testing::Test {
  protected:
    EngineSubscriptionsTest() {
        // Each part is handed its own shared_ptr, which doesn't exist yet while its constructor
        // runs. Both are attached before start() sets anything going.
        connection->attach(connection);
        subscriptions->attach(subscriptions);
        connection->start();
        settle();
    }
    ~EngineSubscriptionsTest() override {
        // The subscriptions go first, while the loop, queue and engine are still alive; the 60
        // seconds then let timers that are still waiting come due before the members are
        // destroyed.
        subscriptions.reset();
        settle();
        loop.advance(std::chrono::seconds(60));
    }

    void settle() { quorin::testing::settle(loop, decodeQueue); }
    EngineEnvironment environment() { return EngineEnvironment{loop, loop.clock(), decodeQueue}; }

    // The spec carries no id: the subscriptions part picks one, and the test reads it back with
    // sub(). Settling here gets the first watch to the engine before the store is returned.
    std::shared_ptr<ValueStore<contract::SyncStatusValue>> watchSync() {
        auto view = contract::views::syncStatus();
        SubscriptionSpec spec{std::string(decltype(view)::name), AnyArgs::of(view.args), false,
                              PayloadDecoder::value<contract::SyncStatusValue>()};
        auto store = subscriptions->add<ValueStore<contract::SyncStatusValue>>(std::move(spec), std::nullopt,
                                                                               std::nullopt);
        settle();
        return store;
    }

    ManualRunLoop loop;
    WorkQueue decodeQueue{"com.quorin.engine.decode", 1};
    FakeEngine engine{loop};
    std::chrono::nanoseconds timeout = EngineClient::defaultTimeout;
    std::chrono::nanoseconds readyWait = EngineClient::defaultReadyWait;
    std::chrono::nanoseconds windowCoalescing = EngineClient::defaultWindowCoalescing;
    std::shared_ptr<LaunchSnapshotStore> snapshot;
    std::shared_ptr<EngineRequests> requests =
        std::make_shared<EngineRequests>(environment(), engine.transport, timeout);
    std::shared_ptr<EngineConnection> connection =
        std::make_shared<EngineConnection>(environment(), engine.transport, appInfo(), *requests, readyWait);
    std::shared_ptr<EngineSubscriptions> subscriptions = std::make_shared<EngineSubscriptions>(
        environment(), "local", *requests, *connection, windowCoalescing, snapshot);
};

} // namespace

TEST_F(EngineSubscriptionsTest, OnlyAsksThatChangeASubscriptionReachTheEngine) {
    ASSERT_EQ(connection->state().current().kind, EngineConnection::StateKind::ready);
    auto store = watchSync();
    const auto sub = store->sub();
    struct Step {
        const char* what;
        std::function<void()> ask;
        // Running totals, not counts for the one step: "resume" expects 2 because watchSync() has
        // already sent the first watch.
        std::size_t watches;
        std::size_t unwatches;
    };
    // The rows build on each other and can't be reordered. A pause goes out as an unwatch and a
    // resume as a new watch, so the totals run from 1 and 1 to 2 and 1; the real unwatch, made
    // while the subscription is watched again, brings them to 2 and 2. Repeats and unknown ids
    // leave both as they were.
    const Step steps[] = {
        {"pause", [&] { subscriptions->pause(sub); }, 1, 1},
        {"pause again", [&] { subscriptions->pause(sub); }, 1, 1},
        {"resume", [&] { subscriptions->resume(sub); }, 2, 1},
        {"resume again", [&] { subscriptions->resume(sub); }, 2, 1},
        {"pause an unknown id", [&] { subscriptions->pause("v99"); }, 2, 1},
        {"resume an unknown id", [&] { subscriptions->resume("v99"); }, 2, 1},
        {"move an unknown id's window",
         [&] {
             subscriptions->setWindow("v99", {0, 10});
         },
         2, 1},
        {"unwatch an unknown id", [&] { subscriptions->unwatch("v99"); }, 2, 1},
        {"unwatch", [&] { subscriptions->unwatch(sub); }, 2, 2},
        {"unwatch again", [&] { subscriptions->unwatch(sub); }, 2, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.ask();
        settle();
        EXPECT_EQ(engine.sentOfKind("watch").size(), step.watches);
        EXPECT_EQ(engine.sentOfKind("unwatch").size(), step.unwatches);
    }
    EXPECT_TRUE(engine.sentOfKind("window").empty());
    EXPECT_EQ(subscriptions->count(), 0u);
    // The store was resumed along the way, but the fake only acknowledged the watch and no update
    // was pushed, so the status is still the one the pause left.
    EXPECT_EQ(store->status().current(), StoreStatus::paused) << "only an update makes it live again";
}
