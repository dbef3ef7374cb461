// The assistant's and the provider keys' page calls through the shell router: options, errors,
// the "aiChunk" events of each request, cancelling, and the table of running requests.
#include "shell/ai/AssistantMethods.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/support/FakeProvider.hpp"
#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::ai;
using namespace quorin::testing;
using json::Json;

namespace {

// Keeps what the router emits as JSON, one object per event, so a test can compare a whole event
// or pick out the texts of one request. The fixture shares it with the router, so a test can read
// the list while requests are still running.
class RecordingEvents final : public BridgeEvents {
  public:
    void emit(const std::string& plugin, const std::string& event, Json data) override {
        seen.push_back({{"plugin", plugin}, {"event", event}, {"data", std::move(data)}});
    }
    // The texts of the chunks of one request, in order.
    std::vector<std::string> chunksOf(const std::string& id) const {
        std::vector<std::string> texts;
        // Both lookups use at(), so an event whose data has no id throws here instead of being
        // skipped.
        for (const auto& event : seen)
            if (event.at("data").at("id") == id) texts.push_back(event.at("data").at("text"));
        return texts;
    }
    std::vector<Json> seen;
};

// One started call: where its end is written, and the hold on the running task. Members are
// destroyed in reverse order, so the task goes before the outcome it writes into.
struct Call {
    Outcome<Json> outcome;
    std::optional<Held> running;
};

class AssistantMethodsTest : public ::testing::Test {
  protected:
    // Only OpenAI has a key at the start of a test, so the Anthropic and Google cases begin
    // without one.
    AssistantMethodsTest() { keys.store("ai.openai", "sk-methods-key-0001"); }

    // Starts a call; the test runs the loop until it ends.
    std::unique_ptr<Call> start(const std::string& method, Json options) {
        // On the heap because the task writes to the outcome after start() has returned; the
        // address has to stay the same while the pointer is handed to the test.
        auto call = std::make_unique<Call>();
        call->running.emplace(hold(capture(router.handle(method, std::move(options)), call->outcome)));
        return call;
    }
    // Runs a call to its end and gives its answer. A failed call leaves by exception, so a plain
    // run() also asserts that the method did not fail.
    Json run(const std::string& method, Json options = Json::object()) {
        auto call = start(method, std::move(options));
        iterateUntil([&] { return call->outcome.done; });
        if (call->outcome.error) std::rethrow_exception(call->outcome.error);
        return *call->outcome.value;
    }
    // The opposite of run(): the call has to end in a BridgeError, which is returned for
    // comparison. An exception of another type passes through and fails the test.
    BridgeError failure(const std::string& method, Json options) {
        try {
            const auto reply = run(method, std::move(options));
            // ADD_FAILURE rather than a fatal assertion, since those can't be used in a function
            // that returns a value.
            ADD_FAILURE() << method << " answered " << reply.dump();
        } catch (const BridgeError& error) {
            return error;
        }
        return BridgeError("", "");
    }
    static Json request(const std::string& text = "Hi") {
        return {{"provider", "openai"}, {"messages", Json::array({{{"role", "user"}, {"content", text}}})}};
    }
    // Sets a streamed OpenAI reply that pauses after the given number of pieces until the server
    // is released. With {"a1 ", "a2"} and 1, "a1 " arrives and the request then stays open, which
    // lets a test act in the middle of it.
    void heldStream(std::vector<std::string> texts, std::size_t holdAfter) {
        auto reply = FakeProvider::stream(FakeProvider::answerEvents("openai", std::move(texts)));
        reply.holdAfter = holdAfter;
        fake.server.answer(FakeProvider::streamPath("openai"), reply);
    }

    // The order matters: later members are built from earlier ones, from the loop up to the
    // router, and they are destroyed in reverse.
    GLibRunLoop loop;
    FakeProvider fake;
    SoupHttpClient client{loop, [] { return false; }, "Quorin (+https://quorin.example)"};
    MemoryKeychain keychain;
    ProviderKeys keys{KeychainItems(keychain, std::nullopt)};
    UnsupportedOnDeviceModel onDevice;
    std::shared_ptr<Assistant> assistant =
        std::make_shared<Assistant>(Assistant::Parts{client, keys, onDevice, fake.endpoints()});
    std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
    ShellServices services{
        .loop = loop, .library = nullptr, .folderPicker = nullptr, .cloud = nullptr, .assistant = assistant};
    ShellRouter router{BridgeContext{[] { return std::optional<std::string>("library"); }, nullptr, events},
                       services};
};

TEST_F(AssistantMethodsTest, KeysAreKeptRevealedAndDeleted) {
    EXPECT_EQ(run("secretsHas", {{"name", "ai.google"}}), (Json{{"value", false}}));
    // A key that isn't there is an ordinary answer, false or null, not an error.
    EXPECT_EQ(run("secretsReveal", {{"name", "ai.google"}}), (Json{{"value", nullptr}}));
    // Surrounding white space is dropped before storing: " AIza-key\n" is revealed as "AIza-key"
    // below.
    EXPECT_EQ(run("secretsSet", {{"name", "ai.google"}, {"value", " AIza-key\n"}}), Json::object());
    EXPECT_EQ(run("secretsHas", {{"name", "ai.google"}}), (Json{{"value", true}}));
    EXPECT_EQ(run("secretsReveal", {{"name", "ai.google"}}), (Json{{"value", "AIza-key"}}));
    EXPECT_EQ(run("secretsDelete", {{"name", "ai.google"}}), Json::object());
    // Deleting again finds nothing and still answers with an empty object, so the page needn't ask
    // first.
    EXPECT_EQ(run("secretsDelete", {{"name", "ai.google"}}), Json::object());
    EXPECT_EQ(run("secretsHas", {{"name", "ai.google"}}), (Json{{"value", false}}));
}

TEST_F(AssistantMethodsTest, KeyCallsWithOtherNamesOrBadValuesFail) {
    // Writing and deleting check the name first. An unknown name, a missing one and a number all
    // get the same sentence.
    EXPECT_EQ(failure("secretsSet", {{"name", "ai.other"}, {"value", "k"}}),
              BridgeError("invalid_argument", "Quorin doesn't keep that."));
    EXPECT_EQ(failure("secretsSet", {{"value", "k"}}),
              BridgeError("invalid_argument", "Quorin doesn't keep that."));
    EXPECT_EQ(failure("secretsDelete", {{"name", 5}}),
              BridgeError("invalid_argument", "Quorin doesn't keep that."));
    // The name is accepted here, so the value is what fails: without its spaces nothing is left.
    EXPECT_EQ(failure("secretsSet", {{"name", "ai.openai"}, {"value", "   "}}),
              BridgeError("invalid_argument", "That doesn't look like a key."));
    // Reading is more lenient than writing: an unknown or missing name looks like a key that isn't
    // stored.
    EXPECT_EQ(run("secretsReveal", {{"name", "session.x"}}), (Json{{"value", nullptr}}));
    EXPECT_EQ(run("secretsHas", Json::object()), (Json{{"value", false}}));
}

TEST_F(AssistantMethodsTest, AGenerationStreamsItsChunksThenAnswers) {
    fake.server.answer(FakeProvider::streamPath("openai"),
                       FakeProvider::stream(FakeProvider::answerEvents("openai", {"Good ", "day"})));
    EXPECT_EQ(run("aiGenerate", {{"id", "g1"}, {"req", request()}}),
              (Json{{"text", "Good day"}, {"stopReason", "end"}}));
    // Fatal, because the next check indexes the list.
    ASSERT_EQ(events->seen.size(), 2u);
    EXPECT_EQ(
        events->seen[0],
        (Json{{"plugin", "QuorinShell"}, {"event", "aiChunk"}, {"data", {{"id", "g1"}, {"text", "Good "}}}}));
    EXPECT_EQ(events->chunksOf("g1"), (std::vector<std::string>{"Good ", "day"}));
}

TEST_F(AssistantMethodsTest, TheIdAndRequestAreChecked) {
    // Set once, this reply serves both accepted requests below.
    fake.server.answer(FakeProvider::streamPath("openai"),
                       FakeProvider::stream(FakeProvider::answerEvents("openai", {"x"})));
    const BridgeError refused("invalid_argument", "Not a request Vesk AI can send.");
    // The id may have up to 64 characters and may be empty; 65 characters, no id or a number is
    // refused.
    EXPECT_EQ(run("aiGenerate", {{"id", std::string(64, 'i')}, {"req", request()}}).at("stopReason"), "end");
    EXPECT_EQ(run("aiGenerate", {{"id", ""}, {"req", request()}}).at("stopReason"), "end");
    EXPECT_EQ(failure("aiGenerate", {{"id", std::string(65, 'i')}, {"req", request()}}), refused);
    EXPECT_EQ(failure("aiGenerate", {{"req", request()}}), refused);
    EXPECT_EQ(failure("aiGenerate", {{"id", 7}, {"req", request()}}), refused);
    // The request has to be a JSON object; the same content as a string of JSON is refused.
    EXPECT_EQ(failure("aiGenerate", {{"id", "g"}, {"req", request().dump()}}), refused);
    EXPECT_EQ(failure("aiGenerate", {{"id", "g"}}), refused);
}

TEST_F(AssistantMethodsTest, ARefusedRequestAnswersAtOnceWithoutChunksOrRequests) {
    auto req = request();
    // The only message is now the assistant's, so there is nothing of the person's to answer. The
    // refusal comes back as a normal answer with stopReason "error", not as a BridgeError, which
    // is why run() is used.
    req["messages"][0]["role"] = "assistant";
    EXPECT_EQ(run("aiGenerate", {{"id", "g"}, {"req", req}}),
              (Json{{"text", ""},
                    {"stopReason", "error"},
                    {"error", "The last message of a request is the person's."},
                    {"errorCode", "invalid"}}));
    EXPECT_TRUE(events->seen.empty());
    EXPECT_TRUE(fake.server.requests().empty());
}

TEST_F(AssistantMethodsTest, CancellingOneGenerationLeavesTheOtherRunning) {
    heldStream({"a1 ", "a2"}, 1);
    auto first = start("aiGenerate", {{"id", "A"}, {"req", request("one")}});
    auto second = start("aiGenerate", {{"id", "B"}, {"req", request("two")}});
    // Both streams must be under way before the cancel, or it could reach A before it had any text
    // to keep.
    iterateUntil([&] { return events->chunksOf("A").size() == 1 && events->chunksOf("B").size() == 1; });
    EXPECT_EQ(run("aiCancel", {{"id", "A"}}), Json::object());
    iterateUntil([&] { return first->outcome.done; });
    ASSERT_TRUE(first->outcome.value);
    EXPECT_EQ(*first->outcome.value, (Json{{"text", "a1 "}, {"stopReason", "cancelled"}}));
    // Checked before the release: the server still holds B's second piece, so B can't have ended
    // by itself, and being done would mean that the cancel had hit it too.
    EXPECT_FALSE(second->outcome.done);
    fake.server.release();
    iterateUntil([&] { return second->outcome.done; });
    ASSERT_TRUE(second->outcome.value);
    EXPECT_EQ(*second->outcome.value, (Json{{"text", "a1 a2"}, {"stopReason", "end"}}));
    EXPECT_EQ(events->chunksOf("A"), (std::vector<std::string>{"a1 "}));
    EXPECT_EQ(events->chunksOf("B"), (std::vector<std::string>{"a1 ", "a2"}));
}

TEST_F(AssistantMethodsTest, CancellingAnIdThatIsNotRunningChangesNothing) {
    heldStream({"x ", "y"}, 1);
    auto call = start("aiGenerate", {{"id", "R"}, {"req", request()}});
    iterateUntil([&] { return events->chunksOf("R").size() == 1; });
    EXPECT_EQ(run("aiCancel", {{"id", "other"}}), Json::object());
    // A cancel without an id is accepted as well and does nothing.
    EXPECT_EQ(run("aiCancel", Json::object()), Json::object());
    fake.server.release();
    iterateUntil([&] { return call->outcome.done; });
    EXPECT_EQ(call->outcome.value->at("stopReason"), "end");
}

// A second request under an id still running stops the first, and the first's end leaves the
// second cancellable.
TEST_F(AssistantMethodsTest, ANewRequestUnderARunningIdTakesItOver) {
    heldStream({"p ", "q"}, 1);
    auto first = start("aiGenerate", {{"id", "same"}, {"req", request("one")}});
    // The first request has to be streaming before the second takes its id.
    iterateUntil([&] { return events->chunksOf("same").size() == 1; });
    auto second = start("aiGenerate", {{"id", "same"}, {"req", request("two")}});
    // Both requests emit under the same id, so the two chunks are "p " from the first and "p "
    // from the second. Waiting for the first to end as well means that its clean-up comes before
    // the cancel below.
    iterateUntil([&] { return first->outcome.done && events->chunksOf("same").size() == 2; });
    EXPECT_EQ(first->outcome.value->at("stopReason"), "cancelled");
    // Had the first's end removed the second's entry from the table, this cancel would find
    // nothing, and the second would stay open, as the server is still holding its reply.
    EXPECT_EQ(run("aiCancel", {{"id", "same"}}), Json::object());
    iterateUntil([&] { return second->outcome.done; });
    ASSERT_TRUE(second->outcome.value);
    EXPECT_EQ(*second->outcome.value, (Json{{"text", "p "}, {"stopReason", "cancelled"}}));
    fake.server.release();
}

TEST_F(AssistantMethodsTest, CapabilitiesAndTheKeyTest) {
    EXPECT_EQ(run("aiCapabilities"),
              (Json{{"onDevice", false},
                    {"onDeviceStatus", "notSupported"},
                    {"keys", {{"ai.openai", true}, {"ai.anthropic", false}, {"ai.google", false}}}}));
    // The status 200 is enough for a good key; the body carries nothing to read.
    fake.server.answer(FakeProvider::probePath("openai"), LoopbackReply::text(200, "{}"));
    EXPECT_EQ(run("aiTestKey", {{"provider", "openai"}}), (Json{{"ok", true}}));
    EXPECT_EQ(run("aiTestKey", {{"provider", "anthropic"}}),
              (Json{{"ok", false}, {"error", "Add your Anthropic key first."}}));
    // Without a provider the answer is still an ok/error object, not a BridgeError.
    EXPECT_EQ(run("aiTestKey"), (Json{{"ok", false}, {"error", "Vesk AI can't use that provider."}}));
}

TEST_F(AssistantMethodsTest, WithoutTheGatewayTheMethodsAreNotInTheBuild) {
    // A second router whose services leave out the assistant; run() can't be used with it, because
    // that goes to the fixture's router.
    ShellRouter bare{
        BridgeContext{},
        ShellServices{.loop = loop, .library = nullptr, .folderPicker = nullptr, .cloud = nullptr}};
    for (const char* method : {"aiGenerate", "aiCancel", "secretsHas", "aiCapabilities"}) {
        // Declared before the held task, so that it outlives the task that writes to it.
        Outcome<Json> outcome;
        auto running = hold(capture(bare.handle(method, Json::object()), outcome));
        iterateUntil([&] { return outcome.done; });
        ASSERT_TRUE(outcome.error) << method;
        try {
            std::rethrow_exception(outcome.error);
        } catch (const BridgeError& error) {
            EXPECT_EQ(error.code, "unavailable") << method;
        }
    }
}

TEST_F(AssistantMethodsTest, KeyCallsLeaveNoKeyInTheLog) {
    LogCapture log;
    // Private values are now printed too, so a key merely marked as private would show up in the
    // captured messages.
    Log::setShowPrivate(true);
    run("secretsSet", {{"name", "ai.anthropic"}, {"value", "anthropic-secret-777"}});
    run("secretsReveal", {{"name", "ai.anthropic"}});
    // A refused call has the key in its options as well, so the error path is covered.
    failure("secretsSet", {{"name", "ai.nope"}, {"value", "anthropic-secret-777"}});
    // The provider's error text repeats both keys, which tests what is logged about a failed
    // answer.
    fake.server.answer(
        FakeProvider::streamPath("anthropic"),
        LoopbackReply::text(401, R"({"error":{"message":"anthropic-secret-777 sk-methods-key-0001"}})"));
    auto req = request();
    req["provider"] = "anthropic";
    run("aiGenerate", {{"id", "g"}, {"req", req}});
    Log::setShowPrivate(false);
    for (const auto& message : log.messages()) {
        EXPECT_EQ(message.find("anthropic-secret-777"), std::string::npos) << message;
        EXPECT_EQ(message.find("sk-methods-key-0001"), std::string::npos) << message;
    }
}

} // namespace
