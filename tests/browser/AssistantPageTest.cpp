// The stand-in page's assistant panel in a real web view, with the providers' origin pointed
// at a loopback stand-in through the host's options: a key is kept, an answer streams in piece
// by piece, and stopping it ends the stream.
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/FakeProvider.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// Made before the host, which takes its endpoints.
struct ProviderStandIn {
    FakeProvider fake;
};

// Base classes are built in the order listed, so the fake provider exists when its endpoints are
// passed to BrowserTest. They are destroyed in reverse, so it also outlasts the fixture.
class AssistantPage : public ProviderStandIn, public BrowserTest {
  protected:
    AssistantPage() : BrowserTest(Picker::scripted, {}, nullptr, fake.endpoints()) {}

    void openPanel() {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }
    // Returns after the page reports the key as kept, so a question asked next cannot overtake the
    // saving.
    void keepKey(const std::string& provider, const std::string& key) {
        value(R"(
            document.getElementById("ai-provider").value = provider;
            document.getElementById("ai-key").value = key;
            document.getElementById("ai-key-save").click();)",
              {{"provider", provider}, {"key", key}});
        ASSERT_TRUE(pageShows(
            "document.getElementById('ai-state').textContent === 'A key is kept for this provider.'"));
    }
    void ask(const std::string& question) {
        value(R"(
            document.getElementById("ai-question").value = question;
            document.getElementById("ai-ask").click();)",
              {{"question", question}});
    }
    // Waits for a call count of exactly 1, so it suits one question per opened page.
    Json result() {
        EXPECT_TRUE(pageShows("document.getElementById('ai-result').dataset.calls === '1'"));
        return json::parse(
            value("return document.getElementById('ai-result').textContent;").get<std::string>());
    }
    std::string answerShown() { return value("return document.getElementById('ai-answer').textContent;"); }
};

TEST_F(AssistantPage, AKeyIsKeptAndTheAnswerStreamsInInOrder) {
    // Four pieces that split a word and keep their own spaces: "Lis", "bon ", "in " and "May."
    // give "Lisbon in May." only when joined in order with nothing added.
    fake.server.answer(
        FakeProvider::streamPath("anthropic"),
        FakeProvider::stream(FakeProvider::answerEvents("anthropic", {"Lis", "bon ", "in ", "May."})));
    openPanel();
    // The blanks around the key are there to be trimmed; the stored key and the request header
    // below must both lack them.
    keepKey("anthropic", "  anthropic-page-key ");
    EXPECT_EQ(host->assistant->keys().read("ai.anthropic"), "anthropic-page-key");
    EXPECT_EQ(value("return document.getElementById('ai-key').value;"), "");

    ask("Where should I go?");
    EXPECT_EQ(result(), (Json{{"text", "Lisbon in May."}, {"stopReason", "end"}}));
    EXPECT_EQ(answerShown(), "Lisbon in May.");
    // One chunk per piece shows that the answer arrived in steps; the joined text alone would look
    // the same if it came at once.
    EXPECT_EQ(value("return document.getElementById('ai-answer').dataset.chunks;"), "4");
    ASSERT_EQ(fake.server.requests().size(), 1u);
    EXPECT_EQ(fake.server.requests()[0].headers.get("x-api-key"), "anthropic-page-key");
    EXPECT_EQ(json::parse(fake.server.requests()[0].body).at("messages"),
              Json::array({{{"role", "user"}, {"content", "Where should I go?"}}}));
}

TEST_F(AssistantPage, StoppingEndsTheStreamWithTheTextSoFar) {
    auto held = FakeProvider::stream(FakeProvider::answerEvents("openai", {"First part. ", "Never shown."}));
    // Holding back the rest of the reply keeps the stream open, so the stop lands in the middle of
    // an answer instead of after its end.
    held.holdAfter = 1;
    fake.server.answer(FakeProvider::streamPath("openai"), held);
    openPanel();
    keepKey("openai", "sk-page-key-000000");
    ask("Tell me two things.");
    // Stopping before the first piece is shown could leave an empty text in the result.
    ASSERT_TRUE(pageShows("document.getElementById('ai-answer').dataset.chunks === '1'"));
    value("document.getElementById('ai-cancel').click();");
    EXPECT_EQ(result(), (Json{{"text", "First part. "}, {"stopReason", "cancelled"}}));
    // Let go only after the cancelled result is in; the checks that follow expect the page to show
    // the first piece alone.
    fake.server.release();
    EXPECT_EQ(answerShown(), "First part. ");
    EXPECT_EQ(value("return document.getElementById('ai-state').textContent;"), "Stopped.");
}

TEST_F(AssistantPage, FailuresShowTheirSentences) {
    // The provider's own message is just "quota", so the sentence expected below has to be worded
    // on this side, with the provider's name in it.
    fake.server.answer(
        FakeProvider::streamPath("google"),
        LoopbackReply::text(429, R"({"error":{"status":"RESOURCE_EXHAUSTED","message":"quota"}})"));
    openPanel();
    keepKey("google", "AIzaPageKey0000000000000000");
    ask("Anything?");
    // The same sentence must reach both the call's result and the panel's state line.
    EXPECT_EQ(result().at("error"), "The Google account is out of credit or over its quota.");
    EXPECT_EQ(value("return document.getElementById('ai-state').textContent;"),
              "The Google account is out of credit or over its quota.");
}

} // namespace
