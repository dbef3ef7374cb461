// Readings run one at a time in the order asked, each under its own time limit counted from its
// start; the limit answers none once, stops the reading, and lets the next one start.
#include "shell/TextRecognition.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedTextRecognizer.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

#include <deque>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Reply = ScriptedTextRecognizer::Reply;
using Text = std::optional<std::string>;

namespace {

// Runs readings on a hand-driven clock and a scripted recognizer, so a limit of 30 seconds passes
// at once through loop.advance().
class TextRecognitionTest : public ::testing::Test {
  protected:
    // Starts a reading with a limit of 30 seconds and returns without waiting for its answer. The
    // image is plain text turned to bytes, so that imagesRead() can name it later.
    Outcome<Text>& ask(const std::string& image, bool handwriting = false) {
        auto& outcome = outcomes.emplace_back();
        spawn(loop, capture(recognition->recognize(toBytes(image), handwriting, 30s), outcome));
        loop.runUntilIdle();
        return outcome;
    }
    // Lets the worker's answers reach the loop.
    void settle(const Outcome<Text>& outcome) {
        pumpUntil(loop, [&] { return outcome.done; });
    }
    // What the reading was answered with; the text "unanswered" when it was not.
    static Text answerOf(const Outcome<Text>& outcome) {
        if (!outcome.value) return "unanswered";
        return *outcome.value;
    }
    std::vector<std::string> imagesRead() const {
        std::vector<std::string> images;
        for (const auto& call : recognizer.calls())
            images.push_back(toString(call.image));
        return images;
    }

    ManualRunLoop loop;
    ScriptedTextRecognizer recognizer;
    // A deque, because adding an outcome at the end leaves references to the earlier ones valid;
    // tests hold several at once, and the running tasks write to them.
    std::deque<Outcome<Text>> outcomes;
    // Held by pointer so that a test can destroy it in the middle of a reading. It comes last, so
    // it goes before the loop and recognizer it uses.
    std::unique_ptr<TextRecognition> recognition =
        std::make_unique<TextRecognition>(loop, loop.clock(), recognizer);
};

TEST_F(TextRecognitionTest, ReadingsAreAnsweredInOrderEachStartingOnceTheOneBeforeIsAnswered) {
    recognizer.script(Reply::held("first text"));
    recognizer.script(Reply::answer(""));
    auto& first = ask("first picture");
    auto& second = ask("second picture", true);
    ASSERT_TRUE(recognizer.waitForCalls(1));
    // Still under the limit of 30 seconds, so the first reading holds its turn and the second does
    // not reach the recognizer.
    loop.advance(20s);
    EXPECT_EQ(recognizer.calls().size(), 1u);
    EXPECT_FALSE(second.done);

    recognizer.release();
    settle(second);
    EXPECT_EQ(answerOf(first), Text("first text"));
    EXPECT_EQ(answerOf(second), Text(""));
    EXPECT_EQ(imagesRead(), (std::vector<std::string>{"first picture", "second picture"}));
    EXPECT_FALSE(recognizer.calls()[0].handwriting);
    EXPECT_TRUE(recognizer.calls()[1].handwriting);
    EXPECT_FALSE(recognizer.calls()[0].stopped);
}

TEST_F(TextRecognitionTest, TheLimitAnswersNoneStopsTheReadingAndCountsFromEachStart) {
    // Both readings are asked for at 0 s. The first ends at 30 s and the second at 60 s; were its
    // limit counted from the asking, it would have ended at 30 s too.
    recognizer.script(Reply::untilStopped());
    recognizer.script(Reply::untilStopped());
    auto& first = ask("slow picture");
    auto& second = ask("slower picture");
    ASSERT_TRUE(recognizer.waitForCalls(1));
    loop.advance(29s);
    EXPECT_FALSE(first.done);
    loop.advance(1s);
    settle(first);
    EXPECT_EQ(answerOf(first), Text(std::nullopt));
    EXPECT_FALSE(second.done);

    // The second's limit started when the first was answered.
    ASSERT_TRUE(recognizer.waitForCalls(2));
    loop.advance(29s);
    loop.runUntilIdle();
    EXPECT_FALSE(second.done);
    loop.advance(1s);
    settle(second);
    EXPECT_EQ(answerOf(second), Text(std::nullopt));
    // Waited for, since an answer on the loop does not by itself show that the recognizer has
    // noticed the stop. The first call needs no wait: the second could start only after it.
    pumpUntil(loop, [&] { return recognizer.calls()[1].stopped; });
    EXPECT_TRUE(recognizer.calls()[0].stopped);
}

TEST_F(TextRecognitionTest, ALateTextIsDroppedAndTheNextReadingStillGetsItsOwn) {
    recognizer.script(Reply::held("too late"));
    recognizer.script(Reply::answer("on time"));
    auto& first = ask("stuck picture");
    auto& second = ask("next picture");
    ASSERT_TRUE(recognizer.waitForCalls(1));
    loop.advance(30s);
    settle(first);
    EXPECT_EQ(answerOf(first), Text(std::nullopt));

    // The held call returns its text only now, after its reading was answered with none. That
    // frees the turn for the second reading, and the first outcome must stay as it was.
    recognizer.release();
    settle(second);
    EXPECT_EQ(answerOf(second), Text("on time"));
    EXPECT_TRUE(recognizer.calls()[0].stopped);
    EXPECT_EQ(answerOf(first), Text(std::nullopt));
}

TEST_F(TextRecognitionTest, TheTextIsCutToItsFirstHundredThousandCharacters) {
    // Each "e" with its combining accent is one character of three bytes.
    std::string accented;
    for (int i = 0; i < 100'001; ++i)
        accented += "e\u0301";
    // One character over the limit: 100,001 characters are 300,003 bytes, and the cut leaves
    // 300,000. Counting code points instead would keep only 50,000 characters, as each is made of
    // two.
    recognizer.script(Reply::answer(accented));
    // Exactly at the limit, so nothing is cut.
    recognizer.script(Reply::answer(accented.substr(0, 3 * 100'000)));
    auto& longer = ask("long picture");
    settle(longer);
    EXPECT_EQ(answerOf(longer), Text(accented.substr(0, 3 * 100'000)));
    auto& exact = ask("exact picture");
    settle(exact);
    EXPECT_EQ(answerOf(exact), Text(accented.substr(0, 3 * 100'000)));
}

TEST_F(TextRecognitionTest, GoingAwayStopsTheReadingAndAnswersEveryWaitingOneWithNone) {
    recognizer.script(Reply::untilStopped());
    auto& running = ask("running picture");
    auto& waiting = ask("waiting picture");
    ASSERT_TRUE(recognizer.waitForCalls(1));
    // Destroys the object with one reading running and one queued. Both tasks must still finish,
    // and the single recorded call shows that the queued picture was never read.
    recognition.reset();
    settle(running);
    settle(waiting);
    EXPECT_EQ(answerOf(running), Text(std::nullopt));
    EXPECT_EQ(answerOf(waiting), Text(std::nullopt));
    EXPECT_TRUE(recognizer.calls()[0].stopped);
    EXPECT_EQ(recognizer.calls().size(), 1u);
}

} // namespace
