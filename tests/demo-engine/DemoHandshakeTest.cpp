// The hello of the demo engine through a real client, and the message loop's own answers.
#include "platform/testing/ManualClock.hpp"
#include "tests/demo-engine/DemoFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;

TEST_F(DemoTest, HelloSucceedsWithoutAContractWarning) {
    // The fixture's constructor has already started the client, so this is a second start, and it
    // must still leave the client ready.
    client->start();
    settle();
    EXPECT_EQ(client->state().current().kind, EngineClient::StateKind::ready);
    EXPECT_FALSE(client->contractWarning().current());
    const auto& hello = *client->hello().current();
    EXPECT_EQ(hello.build, "demo");
    EXPECT_EQ(hello.place, "acct:demo");
    EXPECT_EQ(hello.revision, 38);
    EXPECT_EQ(hello.features.size(), 5u);
    EXPECT_TRUE(hello.views.empty());
    EXPECT_FALSE(hello.gate.gate);
    EXPECT_FALSE(hello.gate.busy);
    // The transport keeps what was sent because the fixture turns recording on; the first message
    // is the hello.
    auto sent = engine->transport()->sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]["app"]->operator[]("platform")->string(), "macos");
}

TEST_F(DemoTest, ANotReadyEngineGreetsWithTheLoadingGate) {
    // Changed after the client's own hello, so the test asks again with a raw hello that goes
    // straight to the engine.
    engine->mutableData().ready = false;
    auto hello = raw(JSONValue::Object{{"kind", JSONValue("hello")}}).decode<contract::HelloValue>();
    EXPECT_FALSE(hello.ready);
    EXPECT_EQ(hello.gate.gate, "loading");
    EXPECT_TRUE(hello.gate.busy);
    EXPECT_EQ(hello.gate.title, "Opening your sheaf\u2026");
}

TEST_F(DemoTest, AFailedWatchStaysAndIsSkippedByLaterRefreshes) {
    using Object = JSONValue::Object;
    // Uses start and not run, because run would rethrow the error this watch is meant to end with.
    auto failed = start(engine->respond(JSONValue(
        Object{{"kind", JSONValue("watch")}, {"sub", JSONValue("s1")}, {"name", JSONValue("nowhere")}})));
    settle();
    EXPECT_TRUE(failed->error);
    EXPECT_EQ(engine->watchCount(), 1u);
    // The refresh must succeed although s1 is still registered; only the unwatch below takes the
    // count from 1 to 0.
    run(client->command(contract::commands::engineRefresh()));
    EXPECT_EQ(raw(Object{{"kind", JSONValue("unwatch")}, {"sub", JSONValue("s1")}}),
              JSONValue(Object{{"ok", JSONValue(true)}}));
    EXPECT_EQ(engine->watchCount(), 0u);
    // The raw watch and unwatch leave no trace here, since the log holds commands only.
    EXPECT_EQ(engine->commandLog(), std::vector<std::string>{"engine.refresh"});
}

TEST(DemoRecording, OutsideTestsNothingIsKeptOfTheRequests) {
    ManualClock clock(demoNow);
    ManualRunLoop loop(clock);
    WorkQueue decodeQueue{"com.quorin.engine.decode", 1};
    // Leaves out the recording setting that the fixture passes, so the engine runs with its
    // default.
    auto engine = DemoEngine::create(DemoEngine::Environment{loop, clock, {}}, true, demoNow);
    auto client = engine->client(decodeQueue);
    client->start();
    auto outcome = std::make_shared<Outcome<contract::E2eeUnlockResult>>();
    spawn(loop, capture(client->command(
                            contract::commands::e2eeUnlock(contract::E2eeUnlockMethod::passphrase, "guess")),
                        *outcome));
    // Polls with short real sleeps because decoding runs on its own queue, outside the manual
    // loop. It gives up after 50 rounds, about 100 ms of sleep, and the assertion below then stops
    // the test before the missing value is read.
    for (int i = 0; i < 50 && !outcome->done; ++i) {
        loop.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value->status, contract::E2eeUnlockStatus::wrong);
    EXPECT_TRUE(engine->transport()->sent().empty());
    EXPECT_TRUE(engine->commandLog().empty());
    // The same order as the fixture's teardown: drop the client, drain the loop, then run the
    // clock on by a minute.
    client.reset();
    loop.runUntilIdle();
    loop.advance(std::chrono::seconds(60));
}
