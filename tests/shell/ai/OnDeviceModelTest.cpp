/*
 * Drives generateOnDevice with a scripted model and checks what becomes of its snapshots, errors
 * and cancels. A test fills the model's steps and calls generate(), which spawns the task on a
 * manual loop and pumps until it ends. Each read of the response takes one step from the front of
 * that queue; the pieces sent collect in the fixture's chunks, and the result comes back as an
 * AiResult. The fixture's cancel token goes into the generation and on to the model, so a test can
 * cancel from within a step. Steps, chunks and token last for the whole test.
 */
#include "shell/ai/OnDeviceModel.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

using namespace quorin;
using namespace quorin::ai;
using namespace quorin::testing;

namespace {

// A model that answers with scripted snapshots, and then maybe fails; it records what it was asked.
class ScriptedOnDeviceModel final : public OnDeviceModel {
  public:
    using Step = std::variant<std::string, OnDeviceError, Cancelled>;

    OnDeviceAvailability availability() override { return available; }

    // Records the request for later checks and leaves the reply to the Response. The transcript
    // holds the earlier messages, and the prompt is the one to answer.
    std::unique_ptr<OnDeviceResponse> respond(std::vector<TranscriptEntry> transcript, std::string prompt,
                                              OnDeviceOptions options, CancelToken cancel) override {
        askedTranscript = std::move(transcript);
        askedPrompt = std::move(prompt);
        askedOptions = options;
        askedCancel = std::move(cancel);
        return std::make_unique<Response>(*this);
    }

    OnDeviceAvailability available{"available", 4096};
    // Used up from the front by whichever response is being read. Steps left over after a cancel
    // stay here, so a test that generates again assigns a new list.
    std::deque<Step> steps;
    // Called after each snapshot is handed out.
    std::function<void()> afterStep;
    std::vector<TranscriptEntry> askedTranscript;
    std::string askedPrompt;
    OnDeviceOptions askedOptions;
    CancelToken askedCancel;

  private:
    // Refers to the model instead of copying its steps, so the model has to outlive it.
    class Response final : public OnDeviceResponse {
      public:
        explicit Response(ScriptedOnDeviceModel& model) : model(model) {}
        Task<std::optional<std::string>> next() override {
            // An empty queue is the normal end of the answer.
            if (model.steps.empty()) co_return std::nullopt;
            auto step = std::move(model.steps.front());
            // Removed before the step is looked at, so a step that throws is gone from the queue
            // too.
            model.steps.pop_front();
            if (auto* error = std::get_if<OnDeviceError>(&step)) throw *error;
            if (std::holds_alternative<Cancelled>(step)) throw Cancelled();
            // Runs before the snapshot is returned, so a cancel made here is already in force when
            // the reader receives this snapshot.
            if (model.afterStep) model.afterStep();
            co_return std::get<std::string>(step);
        }

      private:
        ScriptedOnDeviceModel& model;
    };
};

class OnDeviceTest : public ::testing::Test {
  protected:
    // Runs one generation to its end and rethrows what escapes it. The chunks are not cleared, so
    // they add up over several calls in a test.
    AiResult generate(AiRequest request) {
        Outcome<AiResult> outcome;
        ChunkSender send = [this](const std::string& text) { chunks.push_back(text); };
        spawn(loop, capture(generateOnDevice(model, std::move(request), send, cancel), outcome));
        // The loop moves only when pumped. Waiting here also keeps the local sender and outcome
        // alive until the task has finished with them.
        pumpUntil(loop, [&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    static AiRequest ask(std::vector<AiMessage> messages) {
        AiRequest request;
        request.provider = "on-device";
        request.messages = std::move(messages);
        return request;
    }

    ManualRunLoop loop;
    ScriptedOnDeviceModel model;
    CancelToken cancel;
    std::vector<std::string> chunks;
};

TEST_F(OnDeviceTest, SnapshotsBecomeTheNewPiecesInOrder) {
    // A snapshot is the whole text so far, so what gets sent is the part after the previous one:
    // "Hello" after "Hel" gives "lo".
    model.steps = {std::string("Hel"), std::string("Hello"), std::string("Hello world")};
    const auto result = generate(ask({{"user", "Greet me"}}));
    EXPECT_EQ(chunks, (std::vector<std::string>{"Hel", "lo", " world"}));
    EXPECT_EQ(result, (AiResult{"Hello world", "end", std::nullopt, std::nullopt}));
    EXPECT_EQ(model.askedPrompt, "Greet me");
    EXPECT_TRUE(model.askedTranscript.empty());
}

TEST_F(OnDeviceTest, ASnapshotThatRewritesSendsNothingButCountsForTheEnd) {
    // "Hello" doesn't begin with "Helo", so nothing is sent, and the repeat adds nothing. "Hello!"
    // is compared with the last snapshot, not with what was sent, and gives "!". The chunks thus
    // join to "Helo!", while the result has the right text, "Hello!".
    model.steps = {std::string("Helo"), std::string("Hello"), std::string("Hello"), std::string("Hello!")};
    const auto result = generate(ask({{"user", "x"}}));
    EXPECT_EQ(chunks, (std::vector<std::string>{"Helo", "!"}));
    EXPECT_EQ(result.text, "Hello!");
}

TEST_F(OnDeviceTest, TheTranscriptHoldsInstructionsAndEarlierMessagesInOrder) {
    // The last message becomes the prompt and stays out of the transcript: three earlier messages
    // and the instructions make the four entries below.
    auto request = ask({{"user", "a"}, {"assistant", "b"}, {"user", "c"}, {"user", "last"}});
    request.system = "Be brief.";
    request.maxTokens = 100;
    request.temperature = 0.3;
    model.steps = {std::string("ok")};
    generate(request);
    using Kind = TranscriptEntry::Kind;
    ASSERT_EQ(model.askedTranscript.size(), 4u);
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::instructions, "Be brief."}, {Kind::prompt, "a"}, {Kind::response, "b"}, {Kind::prompt, "c"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(model.askedTranscript[i].kind, expected[i].first) << i;
        EXPECT_EQ(model.askedTranscript[i].text, expected[i].second) << i;
        // The ids are made anew for each entry, so their length and their being different are
        // checked instead of their values.
        EXPECT_EQ(model.askedTranscript[i].id.size(), 36u);
        EXPECT_NE(model.askedTranscript[i].id, model.askedTranscript[i].segmentId);
    }
    EXPECT_NE(model.askedTranscript[1].id, model.askedTranscript[3].id);
    EXPECT_EQ(model.askedPrompt, "last");
    // No headroom on the device: the limit is the request's own.
    EXPECT_EQ(model.askedOptions.maximumResponseTokens, 100);
    EXPECT_EQ(model.askedOptions.temperature, 0.3);
}

TEST_F(OnDeviceTest, AnUnavailableModelNamesItsStatus) {
    for (const char* status : {"notEnabled", "notSupported", "notReady", "unknown"}) {
        // The status is put into the sentence as it is, even "unknown". No steps are set, as the
        // model isn't asked for an answer.
        model.available = {status, std::nullopt};
        EXPECT_EQ(
            generate(ask({{"user", "x"}})),
            (AiResult{"", "error",
                      "Apple's on-device model isn't available on this device (" + std::string(status) + ").",
                      "unavailable"}));
    }
    EXPECT_TRUE(chunks.empty());
}

TEST_F(OnDeviceTest, ThisBuildsModelIsNotSupported) {
    UnsupportedOnDeviceModel unsupported;
    EXPECT_EQ(unsupported.availability().status, "notSupported");
    EXPECT_EQ(unsupported.availability().contextSize, std::nullopt);
    Outcome<AiResult> outcome;
    // Spawned by hand, since the fixture's generate() is tied to the scripted model. The sender
    // does nothing, and the token is a new one.
    spawn(loop, capture(generateOnDevice(unsupported, ask({{"user", "x"}}), [](const std::string&) {}, {}),
                        outcome));
    pumpUntil(loop, [&] { return outcome.done; });
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->error, "Apple's on-device model isn't available on this device (notSupported).");
    EXPECT_EQ(outcome.value->errorCode, "unavailable");
}

TEST_F(OnDeviceTest, FailuresKeepTheTextAndGiveTheirSentences) {
    using Kind = OnDeviceError::Kind;
    struct Case {
        Kind kind;
        std::string sentence;
        std::optional<std::string> code;
    };
    // Some kinds share a sentence: a guardrail and a refusal, which have no code, and the two busy
    // kinds, which have "rate". Only "other" passes on the model's own message.
    const std::vector<Case> cases = {
        {Kind::contextWindowExceeded, "This is too long for Apple's on-device model.", "context"},
        {Kind::assetsUnavailable, "Apple's on-device model isn't ready on this device.", "unavailable"},
        {Kind::guardrailViolation, "Apple's on-device model declined to answer this.", std::nullopt},
        {Kind::refusal, "Apple's on-device model declined to answer this.", std::nullopt},
        {Kind::unsupportedLanguageOrLocale, "Apple's on-device model doesn't support this language.",
         std::nullopt},
        {Kind::rateLimited, "Apple's on-device model is busy. Try again in a moment.", "rate"},
        {Kind::concurrentRequests, "Apple's on-device model is busy. Try again in a moment.", "rate"},
        {Kind::other, "The model fell over.", std::nullopt},
    };
    for (const auto& test : cases) {
        // The message is the same for each kind, so it would show if a kind with its own sentence
        // let it through.
        model.steps = {std::string("par"), OnDeviceError(test.kind, "The model fell over.")};
        EXPECT_EQ(generate(ask({{"user", "x"}})), (AiResult{"par", "error", test.sentence, test.code}))
            << test.sentence;
    }
}

TEST_F(OnDeviceTest, CancellingStopsReadingAndSendsNoMore) {
    model.steps = {std::string("one"), std::string("one two"), std::string("one two three")};
    // The token is cancelled while "one" is being handed out. That snapshot is still sent and
    // counted, but the two after it are not.
    model.afterStep = [this] { cancel.cancel(); };
    EXPECT_EQ(generate(ask({{"user", "x"}})), (AiResult{"one", "cancelled", std::nullopt, std::nullopt}));
    EXPECT_EQ(chunks, (std::vector<std::string>{"one"}));
    // The model was handed the generation's own token, so it can stop as well.
    EXPECT_TRUE(model.askedCancel.isCancelled());
}

TEST_F(OnDeviceTest, AFailureWhileCancelledOrTheModelsOwnCancelEndCancelled) {
    // Here the model stops by itself while the token is untouched. This has to come first, because
    // the second half cancels the fixture's token for good.
    model.steps = {std::string("a"), Cancelled()};
    EXPECT_EQ(generate(ask({{"user", "x"}})).stopReason, "cancelled");
    model.steps = {std::string("a"), OnDeviceError(OnDeviceError::Kind::rateLimited, "busy")};
    model.afterStep = [this] { cancel.cancel(); };
    const auto result = generate(ask({{"user", "x"}}));
    // The cancel wins over the busy error: no sentence and no code, just the text so far.
    EXPECT_EQ(result, (AiResult{"a", "cancelled", std::nullopt, std::nullopt}));
}

} // namespace
