// The directory of clients by place: one per place, commands to the place's client, and the
// engine's refusal for a place without one.
#include "engine/EngineRouter.hpp"
#include "tests/engine/FakeEngine.hpp"

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;

namespace {

// Drives an EngineRouter with clients built over one fake engine and checks which client a place
// resolves to, and how a command fails when its place has none. The fixture adds a router to
// EngineClientTest, whose own client is created for the place "local" and reaches the router only
// when a test registers it. Commands run as tasks on the manual loop, so their outcome can be read
// only after settle().
class EngineRouterTest : public EngineClientTest {
  protected:
    std::shared_ptr<EngineClient> clientFor(const std::string& place) {
        return EngineClient::create(engine.transport, place, appInfo(), {loop, loop.clock(), decodeQueue});
    }
    EngineRouter router;
};

} // namespace

TEST_F(EngineRouterTest, KeepsOneClientPerPlaceAndNotifiesEveryChange) {
    int changes = 0;
    auto watching = router.clients().subscribe([&](const auto&) { ++changes; });
    auto first = clientFor("a");
    auto second = clientFor("a");
    router.registerClient(first);
    router.registerClient(second);
    // The later registration replaces the earlier one for the same place; the size of 1 below
    // shows that the two aren't kept side by side.
    EXPECT_EQ(router.client("a"), second);
    EXPECT_EQ(router.clients().current().size(), 1u);
    router.remove("never");
    EXPECT_EQ(router.clients().current().size(), 1u);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(router.client("b"), nullptr);
    EXPECT_EQ(second->state().current().kind, EngineClient::StateKind::idle) << "registering starts nothing";
}

TEST_F(EngineRouterTest, CommandsGoToTheirPlacesClientOrFailWithPlaceMismatch) {
    router.registerClient(client);
    engine.answers["note.star"] = [](const JSONValue&) {
        // The 2 is the skipped count read back below. Only one id is sent, so the 2 can come from
        // nowhere but this answer.
        return JSONValue::from(contract::BulkResult{{"n1"}, 2, false});
    };
    // Nothing here calls start(), and registering doesn't either: the command itself brings the
    // client up.
    auto done = run(router.command(contract::commands::noteStar({"n1"}, true), "local"));
    settle();
    ASSERT_TRUE(done->value);
    EXPECT_EQ(done->value->skipped, 2);

    // With its table entry gone, the fake throws unknown_command, so this failure has been to the
    // engine and back. The fake has no place_mismatch to give, so the next refusal comes from the
    // router.
    engine.answers.erase("note.star");
    auto refusedByEngine = run(router.command(contract::commands::noteStar({"n1"}, true), "local"));
    settle();
    EXPECT_EQ(failureOf(*refusedByEngine).code(), "unknown_command");

    router.remove("local");
    auto missing = run(router.command(contract::commands::noteStar({"n1"}, true), "local"));
    settle();
    auto failure = failureOf(*missing);
    EXPECT_EQ(failure,
              EngineFailure::engine(contract::EngineError{
                  "place_mismatch", "That account isn't open on this device right now.", std::nullopt}));
    EXPECT_EQ(failure.bridgeCode(), contract::BridgeErrorCode::placeMismatch);
    EXPECT_FALSE(failure.isRetryable());
    EXPECT_EQ(client->state().current().kind, EngineClient::StateKind::ready)
        << "the removed client keeps running";
}
