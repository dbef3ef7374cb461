// The gateway against a loopback stand-in for the providers: streams, failures, stalls,
// oversize answers, redirects, cancelling, the key test and the capability report. Nothing
// here reaches the network.
#include "shell/ai/Assistant.hpp"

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
using namespace std::chrono_literals;
using json::Json;

namespace {

// Named once, so that tests can put it into a provider's error text and then look for it in
// sentences and log messages.
const std::string openAiKey = "sk-live-0123456789abcdef";

// Sets just the provider and one user message. The model stays at its default, which is how
// "gemini-3.8-flash" gets into the Google path and sentence below.
AiRequest ask(const std::string& provider, const std::string& text = "Hello?") {
    AiRequest request;
    request.provider = provider;
    request.messages = {{"user", text}};
    return request;
}

// Two gateways share one client, key store and loopback server and differ in their limits: one has
// a small stream limit, the other short idle times. Keys for the three providers are stored up
// front, so a test of a missing key removes it first.
class AssistantTest : public ::testing::Test {
  protected:
    AssistantTest() {
        keys.store("ai.openai", openAiKey);
        keys.store("ai.anthropic", "anthropic-key-1");
        keys.store("ai.google", "AIzaTestKey00000000000000000");
    }

    AiResult generate(AiRequest request) { return generateWith(assistant, std::move(request)); }
    // Runs one generation to its end. The chunks are cleared first, so a test that generates
    // several times sees just the latest call's pieces. The cancel token is not renewed: once
    // cancelled, it stays so for the rest of the test.
    AiResult generateWith(Assistant& gateway, AiRequest request) {
        chunks.clear();
        return finish(gateway.generate(std::move(request), send, cancel));
    }

    GLibRunLoop loop;
    FakeProvider fake;
    LoopbackHttpServer& server = fake.server;
    // The client asks for this through its callback, so a test can go offline after everything has
    // been built.
    bool offline = false;
    SoupHttpClient client{loop, [this] { return offline; }, "Quorin (+https://quorin.example)"};
    MemoryKeychain keychain;
    ProviderKeys keys{KeychainItems(keychain, std::nullopt)};
    UnsupportedOnDeviceModel onDevice;
    // The 4 MiB limit on a whole stream is low enough for a test to exceed with about 5 MB of
    // text.
    Assistant assistant{{client, keys, onDevice, fake.endpoints(), {.streamBytes = 4 * 1024 * 1024}}};
    // Short waits, so that a stall ends soon; what is checked is how it ends, never when.
    Assistant impatient{
        {client, keys, onDevice, fake.endpoints(), {.generationIdle = 300ms, .probeIdle = 300ms}}};
    CancelToken cancel;
    std::vector<std::string> chunks;
    ChunkSender send = [this](const std::string& text) { chunks.push_back(text); };
};

TEST_F(AssistantTest, EachProviderStreamsItsPiecesInOrder) {
    // The three event formats differ on the wire, yet the same pieces have to give the same result
    // and chunks.
    for (const std::string provider : {"openai", "anthropic", "google"}) {
        server.answer(FakeProvider::streamPath(provider),
                      FakeProvider::stream(FakeProvider::answerEvents(provider, {"Hel", "lo ", "wörld"})));
        EXPECT_EQ(generate(ask(provider)), (AiResult{"Hello wörld", "end", std::nullopt, std::nullopt}))
            << provider;
        EXPECT_EQ(chunks, (std::vector<std::string>{"Hel", "lo ", "wörld"})) << provider;
    }
    ASSERT_EQ(server.requests().size(), 3u);
    // Requests are listed in the order of the loop above, and the key travels in a different
    // header for each provider.
    EXPECT_EQ(server.requests()[0].headers.get("authorization"), "Bearer " + openAiKey);
    EXPECT_EQ(server.requests()[1].headers.get("x-api-key"), "anthropic-key-1");
    EXPECT_EQ(server.requests()[1].headers.get("anthropic-version"), "2023-06-01");
    EXPECT_EQ(server.requests()[2].headers.get("x-goog-api-key"), "AIzaTestKey00000000000000000");
    // The whole path is compared, which also shows that the key isn't in the query.
    EXPECT_EQ(server.requests()[2].path, "/v1beta/models/gemini-3.8-flash:streamGenerateContent?alt=sse");
    EXPECT_EQ(json::parse(server.requests()[0].body).at("input"),
              Json::array({{{"role", "user"}, {"content", "Hello?"}}}));
}

TEST_F(AssistantTest, LinesAndEventsAreReadWhereverTheBodyIsCut) {
    // CRLF line ends, a comment, an event without data, JSON over two data lines, a lone CR
    // inside a line, and a last event with no blank line after it; cut mid-line and mid-character.
    const std::string body =
        ": keep-alive\r\n\r\nevent: ping\r\n\r\n"
        "data: {\"candidates\":\r[{\"content\":{\"parts\":\r\ndata: [{\"text\":\"a\\rb\"}]}}]}\r\n\r\n"
        "data:{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"é\"}]}}]}\n\n"
        "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"!\"}]}}]}";
    std::vector<std::string> pieces;
    // Seven bytes a piece, with no regard for lines: the first three are ": keep-", "alive\r\n"
    // and "\r\nevent". The reader has to keep an unfinished line until the rest arrives.
    for (std::size_t at = 0; at < body.size(); at += 7)
        pieces.push_back(body.substr(at, 7));
    server.answer(FakeProvider::streamPath("google"), FakeProvider::stream(pieces));
    // A Google stream that ends without a finish reason has ended.
    EXPECT_EQ(generate(ask("google")), (AiResult{"a\rbé!", "end", std::nullopt, std::nullopt}));
    // The comment and the ping give no chunk. The first chunk comes from two data lines joined
    // into one JSON text; the raw CR in it is JSON white space, while the escaped one becomes the
    // CR in "a\rb".
    EXPECT_EQ(chunks, (std::vector<std::string>{"a\rb", "é", "!"}));
}

TEST_F(AssistantTest, AStreamThatStopsBeforeItsEndIsCutOff) {
    auto events = FakeProvider::answerEvents("openai", {"part"});
    // Takes off the closing event. The connection then ends in good order, but for OpenAI and
    // Anthropic the answer counts as complete only with that event; the text so far is kept.
    events.pop_back();
    server.answer(FakeProvider::streamPath("openai"), FakeProvider::stream(events));
    EXPECT_EQ(generate(ask("openai")),
              (AiResult{"part", "error", "The answer from OpenAI was cut off.", "network"}));
    events = FakeProvider::answerEvents("anthropic", {"x"});
    events.pop_back();
    server.answer(FakeProvider::streamPath("anthropic"), FakeProvider::stream(events));
    EXPECT_EQ(generate(ask("anthropic")).error, "The answer from Anthropic was cut off.");
}

TEST_F(AssistantTest, AnErrorInsideTheStreamKeepsTheTextAndHidesTheKey) {
    auto events = FakeProvider::answerEvents("openai", {"Some "});
    // The closing event is replaced by an error, so "Some " has already been sent when it arrives.
    // The provider's message is passed on with the key replaced by "[key]", and there is no error
    // code.
    events.back() =
        FakeProvider::event(R"({"type":"error","error":{"message":"Key )" + openAiKey + R"( was revoked"}})");
    server.answer(FakeProvider::streamPath("openai"), FakeProvider::stream(events));
    EXPECT_EQ(generate(ask("openai")),
              (AiResult{"Some ", "error", "OpenAI: Key [key] was revoked", std::nullopt}));
}

TEST_F(AssistantTest, ErrorAnswersGiveTheirSentencesWithoutTheKey) {
    struct Case {
        std::string provider;
        int status;
        std::string body;
        AiResult expected;
    };
    // The status picks the sentence and the code: 401 gives "auth", 400 and 404 "invalid", 429
    // "rate" and 503 "unavailable". Of these, only the 400 quotes the provider's message, so that
    // is where the key has to be masked. The 404 and 503 bodies aren't JSON and do no harm.
    const std::vector<Case> cases = {
        {"openai",
         401,
         R"({"error":{"message":"Incorrect API key provided: )" + openAiKey + R"("}})",
         {"", "error", "The OpenAI key was refused. Check it in Settings > Vesk AI.", "auth"}},
        {"openai",
         400,
         R"({"error":{"message":"Bad key )" + openAiKey + R"( here"}})",
         {"", "error", "OpenAI refused the request (400): Bad key [key] here", "invalid"}},
        {"anthropic",
         429,
         R"({"type":"error","error":{"type":"rate_limit_error","message":"slow"}})",
         {"", "error", "Anthropic asked Vesk AI to slow down. Try again in a moment.", "rate"}},
        {"google",
         404,
         "",
         {"", "error", "Google doesn't offer the model \"gemini-3.8-flash\" to this key.", "invalid"}},
        {"google",
         503,
         "unavailable",
         {"", "error", "Google isn't answering right now. Try again later.", "unavailable"}},
    };
    for (const auto& test : cases) {
        // Setting a reply again for the same path replaces the earlier one, as the two OpenAI
        // cases need.
        server.answer(FakeProvider::streamPath(test.provider), LoopbackReply::text(test.status, test.body));
        EXPECT_EQ(generate(ask(test.provider)), test.expected) << test.provider << " " << test.status;
        EXPECT_TRUE(chunks.empty());
    }
}

TEST_F(AssistantTest, AnOversizeErrorBodyIsReadOnlyInPart) {
    // Far more than is read: the JSON is cut, so the sentence falls back to the status alone.
    auto reply =
        LoopbackReply::text(400, R"({"error":{"message":")" + std::string(3 * 1024 * 1024, 'x') + "\"}}");
    server.answer(FakeProvider::streamPath("openai"), reply);
    EXPECT_EQ(generate(ask("openai")),
              (AiResult{"", "error", "OpenAI refused the request (400)", "invalid"}));
}

TEST_F(AssistantTest, ARedirectIsNeverFollowed) {
    server.answer(FakeProvider::streamPath("anthropic"),
                  LoopbackReply::redirect(302, server.url("/elsewhere")));
    // A complete, valid answer waits at the target, so following the redirect would show up both
    // as the text "leaked" and as a second request.
    server.answer("/elsewhere", FakeProvider::stream(FakeProvider::answerEvents("anthropic", {"leaked"})));
    EXPECT_EQ(
        generate(ask("anthropic")),
        (AiResult{"", "error", "Anthropic answered from somewhere else; Vesk AI didn't follow.", "network"}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/v1/messages");
}

TEST_F(AssistantTest, AStallEndsAsAConnectionFailureKeepingTheTextSoFar) {
    auto stalled = FakeProvider::stream(FakeProvider::answerEvents("openai", {"first", "second"}));
    // "first" gets through and then nothing more comes, so the idle limit of 300 ms has to end the
    // request.
    stalled.holdAfter = 1;
    server.answer(FakeProvider::streamPath("openai"), stalled);
    EXPECT_EQ(
        generateWith(impatient, ask("openai")),
        (AiResult{"first", "error", "Vesk AI couldn't reach OpenAI. Check the connection.", "network"}));
    auto silent = FakeProvider::stream({});
    // Here not even one piece is sent: the idle limit also covers the wait for the start of the
    // answer.
    silent.holdAfter = 0;
    server.answer(FakeProvider::streamPath("google"), silent);
    EXPECT_EQ(generateWith(impatient, ask("google")),
              (AiResult{"", "error", "Vesk AI couldn't reach Google. Check the connection.", "network"}));
    // Lets go of the replies that the server is still holding.
    server.release();
}

TEST_F(AssistantTest, AnOversizeLineOrStreamEndsAsAConnectionFailure) {
    auto events = FakeProvider::answerEvents("anthropic", {"kept"});
    // Put before the closing event, so "kept" is read first and the end is never reached. With
    // "data: " the line is 22 bytes longer than 1 MiB, far below the 4 MiB for the stream, so it
    // is the line's length that ends the request.
    events.insert(events.end() - 1, "data: " + std::string(1024 * 1024 + 16, 'z'));
    server.answer(FakeProvider::streamPath("anthropic"), FakeProvider::stream(events));
    EXPECT_EQ(
        generate(ask("anthropic")),
        (AiResult{"kept", "error", "Vesk AI couldn't reach Anthropic. Check the connection.", "network"}));

    // Many ordinary events past the whole answer's limit.
    std::vector<std::string> texts(5000, std::string(1000, 'w'));
    // 5000 texts of 1000 bytes make 5,000,000 bytes, over the limit of 4,194,304, though no single
    // line is long.
    server.answer(FakeProvider::streamPath("google"),
                  FakeProvider::stream(FakeProvider::answerEvents("google", texts)));
    const auto result = generate(ask("google"));
    EXPECT_EQ(result.stopReason, "error");
    EXPECT_EQ(result.errorCode, "network");
    // Where exactly the stream is cut isn't fixed, so the text is only compared with the limit.
    EXPECT_LT(result.text.size(), 4u * 1024 * 1024);
}

TEST_F(AssistantTest, CancellingStopsTheStreamAndSendsNothingMore) {
    auto held = FakeProvider::stream(FakeProvider::answerEvents("openai", {"one ", "two"}));
    held.holdAfter = 1;
    server.answer(FakeProvider::streamPath("openai"), held);
    Outcome<AiResult> outcome;
    // Started without finish(), because the test has to act while the answer is still coming in.
    auto running = hold(capture(assistant.generate(ask("openai"), send, cancel), outcome));
    iterateUntil([&] { return chunks.size() == 1; });
    // Cancel first, then release: the server may now send "two", and the checks below show that it
    // reaches neither the chunks nor the result.
    cancel.cancel();
    server.release();
    iterateUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, (AiResult{"one ", "cancelled", std::nullopt, std::nullopt}));
    EXPECT_EQ(chunks, (std::vector<std::string>{"one "}));
}

TEST_F(AssistantTest, WithoutAKeyOrOfflineNothingIsSent) {
    // A missing key is found before the request goes out and counts as "auth", unlike the
    // connection failure below.
    keys.remove("ai.google");
    EXPECT_EQ(generate(ask("google")),
              (AiResult{"", "error", "Add your Google key in Settings > Vesk AI first.", "auth"}));
    offline = true;
    // OpenAI still has its key, so this request gets past the key check and fails for being
    // offline.
    EXPECT_EQ(generate(ask("openai")),
              (AiResult{"", "error", "Vesk AI couldn't reach OpenAI. Check the connection.", "network"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AssistantTest, ABadModelIsAnInvalidRequest) {
    // The key is there and the client is online, so the leading dot in the model name is the
    // reason for the refusal, and it comes before anything is sent.
    auto request = ask("openai");
    request.model = ".hidden";
    EXPECT_EQ(generate(request),
              (AiResult{"", "error", "That isn't a model name Vesk AI can use.", "invalid"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AssistantTest, OnDeviceRequestsGoToTheOnDeviceModel) {
    // The provider name alone chooses the model on the device; neither a key nor the server is
    // involved.
    EXPECT_EQ(generate(ask("on-device")),
              (AiResult{"", "error", "Apple's on-device model isn't available on this device (notSupported).",
                        "unavailable"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AssistantTest, TheKeyTestSendsAProbeAndTellsWhatCameBack) {
    server.answer(FakeProvider::probePath("google"), LoopbackReply::text(200, "{}"));
    EXPECT_EQ(finish(assistant.testKey("google")), (Json{{"ok", true}}));
    ASSERT_EQ(server.requests().size(), 1u);
    // The probe asks for at most 8 tokens, as only the status of the answer matters.
    EXPECT_EQ(json::parse(server.requests()[0].body).at("generationConfig"), (Json{{"maxOutputTokens", 8}}));

    server.answer(FakeProvider::probePath("openai"),
                  LoopbackReply::text(401, R"({"error":{"message":"bad key )" + openAiKey + R"("}})"));
    EXPECT_EQ(
        finish(assistant.testKey("openai")),
        (Json{{"ok", false}, {"error", "The OpenAI key was refused. Check it in Settings > Vesk AI."}}));
    // A redirect is answered by its status alone.
    server.answer(FakeProvider::probePath("anthropic"), LoopbackReply::redirect(302, server.url("/x")));
    EXPECT_EQ(finish(assistant.testKey("anthropic")),
              (Json{{"ok", false}, {"error", "Anthropic refused the request (302)"}}));
    // The model on the device has no key, so for this check it is not a provider.
    EXPECT_EQ(finish(assistant.testKey("on-device")),
              (Json{{"ok", false}, {"error", "Vesk AI can't use that provider."}}));
    keys.remove("ai.google");
    EXPECT_EQ(finish(assistant.testKey("google")),
              (Json{{"ok", false}, {"error", "Add your Google key first."}}));
    // Comes last, since the flag stays set and would make later probes fail as well.
    offline = true;
    EXPECT_EQ(finish(assistant.testKey("openai")),
              (Json{{"ok", false}, {"error", "Vesk AI couldn't reach OpenAI. Check the connection."}}));
}

TEST_F(AssistantTest, TheCapabilitiesTellTheKeysAndTheOnDeviceStatus) {
    // With one of the three keys removed, the report has to look up each name by itself.
    keys.remove("ai.anthropic");
    EXPECT_EQ(assistant.capabilities(),
              (Json{{"onDevice", false},
                    {"onDeviceStatus", "notSupported"},
                    {"keys", {{"ai.openai", true}, {"ai.anthropic", false}, {"ai.google", true}}}}));
}

TEST_F(AssistantTest, KeysNeverReachTheLogEvenWithPrivateLogging) {
    LogCapture log;
    Log::setShowPrivate(true);
    // A 400 is the status whose message ends up in the sentence, so here the echoed key comes
    // closest to being logged.
    server.answer(FakeProvider::streamPath("openai"),
                  LoopbackReply::text(400, R"({"error":{"message":"echo )" + openAiKey + R"("}})"));
    generate(ask("openai"));
    auto stalled = FakeProvider::stream({});
    // A stall takes the time-out path, which may log other things than an error answer does.
    stalled.holdAfter = 0;
    server.answer(FakeProvider::streamPath("anthropic"), stalled);
    generateWith(impatient, ask("anthropic"));
    finish(assistant.testKey("openai"));
    server.release();
    Log::setShowPrivate(false);
    // Without a single message the loop below would pass and prove nothing.
    EXPECT_FALSE(log.messages().empty());
    for (const auto& message : log.messages()) {
        EXPECT_EQ(message.find(openAiKey), std::string::npos) << message;
        EXPECT_EQ(message.find("anthropic-key-1"), std::string::npos) << message;
    }
}

} // namespace
