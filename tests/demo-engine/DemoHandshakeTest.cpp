// The hello of the demo engine through a real client, and the message loop's own answers.
#include "tests/demo-engine/DemoFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;

TEST_F(DemoTest, HelloSucceedsWithoutAContractWarning) {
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
    auto sent = engine->transport()->sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]["app"]->operator[]("platform")->string(), "macos");
}
