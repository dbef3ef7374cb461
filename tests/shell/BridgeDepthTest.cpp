// Deeply nested JSON from the page, through the posted body, the call itself and the answer:
// each is refused with the bridge's own answer instead of taking the host down.
#include "platform/testing/ManualRunLoop.hpp"
#include "shell/BodiesRoute.hpp"
#include "shell/MessageRouter.hpp"
#include "tests/support/DeepJson.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using json::Json;
using quorin::testing::depthsAroundTheBound;
using quorin::testing::nestedText;
using quorin::testing::nestedValue;

namespace {

const MessageSender ownPage{true, "app", "quorin", 0};

// The shape in which the bridge reports an error to the page, so that whole replies can be
// compared.
Json failure(const char* code, const char* message) {
    return {{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

class BridgeDepth : public ::testing::Test {
  protected:
    // Answers one posted call text.
    Json answer(const std::string& callText) {
        // Replies are collected in a list, so that a second reply would be noticed as well as a
        // missing one. When none came, a null value is returned, because front() of an empty
        // vector is undefined.
        std::vector<Json> replies;
        router->receiveCall({callText, ownPage}, [&](const Json& reply) { replies.push_back(reply); });
        loop.runUntilIdle();
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? Json() : replies.front();
    }

    ManualRunLoop loop;
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<MessageRouter> router = MessageRouter::make(
        {BridgeContext{[] { return std::optional<std::string>("library"); }, nullptr, nullptr}, bodies,
         ShellServices{loop, nullptr, nullptr, nullptr}, nullptr, "1.2.3"});
};

// The options {"echo": ...} nested `depth` levels in all.
std::string echoOptions(std::size_t depth) {
    // The echo object is itself one level, so its value is nested one level less: a depth of 5
    // gives four levels inside.
    return "{\"echo\":" + nestedText(depth - 1) + "}";
}

TEST_F(BridgeDepth, ABodyPostedAheadIsReadUpToTheBoundAndMissingBeyondIt) {
    for (const auto depth : depthsAroundTheBound) {
        // The post succeeds at every depth. The nesting matters only when the call that names this
        // body is read.
        const auto posted = bodiesResponse("deep-body", "POST", toBytes(echoOptions(depth)), *bodies);
        ASSERT_EQ(posted.status, 200) << depth;
        const auto reply = answer(R"({"plugin":"QuorinHost","method":"ping","bodyId":"deep-body"})");
        if (depth <= json::maxDepth) {
            ASSERT_EQ(reply.value("ok", false), true) << depth << ": " << reply.dump();
            // The result travels as JSON text inside the reply, so it has to be parsed again
            // before comparing.
            EXPECT_EQ(json::parse(reply.at("json").get<std::string>()).at("echo"), nestedValue(depth - 1))
                << depth;
        } else {
            // A body that is nested too deeply is reported in the same way as one that isn't
            // there.
            EXPECT_EQ(reply, failure("invalid_argument", "That call's body went missing.")) << depth;
        }
        // The call uses up its body even when it is refused, so the id is free for the next round.
        EXPECT_EQ(bodies->callCount(), 0u);
    }
}

// The call object around the options adds one level, so options of depth - 1 make a call of
// exactly the depth tested.
TEST_F(BridgeDepth, ACallNestedBeyondTheBoundIsUnreadable) {
    for (const auto depth : depthsAroundTheBound) {
        const auto reply =
            answer(R"({"plugin":"QuorinHost","method":"ping","options":)" + echoOptions(depth - 1) + "}");
        if (depth <= json::maxDepth)
            EXPECT_EQ(reply.value("ok", false), true) << depth << ": " << reply.dump();
        else
            EXPECT_EQ(reply, failure("invalid_argument", "Quorin couldn't read that call.")) << depth;
    }
}

// The reply is built directly, without a router. At the bound the value still goes out; one level
// more gives an error reply in place of the result.
TEST_F(BridgeDepth, AResultNestedBeyondTheBoundCannotBeSent) {
    for (const auto depth : depthsAroundTheBound) {
        const auto reply = successReply(nestedValue(depth), *bodies);
        if (depth <= json::maxDepth)
            EXPECT_EQ(json::parse(reply.at("json").get<std::string>()), nestedValue(depth)) << depth;
        else
            EXPECT_EQ(reply, failure("io", "Quorin couldn't send that answer.")) << depth;
    }
    // Neither the answers that fitted into their reply nor the refused ones may leave a body
    // waiting to be fetched.
    EXPECT_EQ(bodies->replyCount(), 0u);
}

} // namespace
