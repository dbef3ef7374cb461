// The capture methods as the page calls them: "recognizeText" refuses bad image data before any
// reading starts and turns a reading that gives nothing into its "io" error; the screen-access
// methods answer what this desktop can say.
#include "shell/RecognitionMethods.hpp"

#include "platform/Base64.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedTextRecognizer.hpp"
#include "shell/BridgeError.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;
using Reply = ScriptedTextRecognizer::Reply;

namespace {

// {"answer": ...} or {"error": {"code", "message"}}.
Json outcomeOf(const std::function<Json()>& call) {
    // Only a BridgeError becomes JSON; another exception leaves this function and fails the test.
    try {
        return {{"answer", call()}};
    } catch (const BridgeError& error) {
        return {{"error", {{"code", error.code}, {"message", error.message}}}};
    }
}

const Json unreadable{{"error", {{"code", "invalid_argument"}, {"message", "That image couldn't be read."}}}};

class RecognitionMethodsTest : public ::testing::Test {
  protected:
    // Starts the coroutine on the loop and pumps until it has finished. Its stored error is
    // rethrown inside outcomeOf, so answers and refusals come back in one comparable form.
    Json recognize(Json options) {
        Outcome<Json> outcome;
        spawn(loop, capture(recognizeText(std::move(options), recognition), outcome));
        pumpUntil(loop, [&] { return outcome.done; });
        return outcomeOf([&] {
            if (outcome.error) std::rethrow_exception(outcome.error);
            return *outcome.value;
        });
    }

    ManualRunLoop loop;
    ScriptedTextRecognizer recognizer;
    // Declared after the loop and the recognizer it is built from, so it is destroyed before them.
    TextRecognition recognition{loop, loop.clock(), recognizer};
};

TEST_F(RecognitionMethodsTest, TheTextOfThePictureIsAnswered) {
    // Scripted replies are used up in order, one per reading. Empty text is a proper answer: a
    // picture without words is not an error.
    recognizer.script(Reply::answer("Buy milk\nCall Ana"));
    recognizer.script(Reply::answer(""));
    EXPECT_EQ(recognize({{"data", base64::encode(asBytes("picture"))}}),
              (Json{{"answer", {{"text", "Buy milk\nCall Ana"}}}}));
    EXPECT_EQ(recognize({{"data", base64::encode(asBytes("blank"))}}), (Json{{"answer", {{"text", ""}}}}));
    ASSERT_EQ(recognizer.calls().size(), 2u);
    EXPECT_EQ(toString(recognizer.calls()[0].image), "picture");
}

TEST_F(RecognitionMethodsTest, ARecognitionThatGivesNothingIsAnIoError) {
    // No value, unlike empty text, means the reading failed and becomes the "io" error.
    recognizer.script(Reply::answer(std::nullopt));
    EXPECT_EQ(
        recognize({{"data", base64::encode(asBytes("no picture"))}}),
        (Json{{"error", {{"code", "io"}, {"message", "Quorin couldn't read the text in that image."}}}}));
}

TEST_F(RecognitionMethodsTest, BadDataIsRefusedBeforeAnyReading) {
    // Covers a missing field, wrong types, empty data, a data URL prefix, a line break, missing
    // padding, plain text and a list in place of an object. They share one error, so the page
    // can't tell them apart.
    const Json refused[] = {
        Json::object(),
        {{"data", 42}},
        {{"data", nullptr}},
        {{"data", ""}},
        {{"data", "data:image/png;base64,cGljdHVyZQ=="}},
        {{"data", "cGljd\nHVyZQ=="}},
        {{"data", "cGljdHVyZQ"}},
        {{"data", "not base64 at all"}},
        Json::array({"cGljdHVyZQ=="}),
    };
    for (const auto& options : refused)
        EXPECT_EQ(recognize(options), unreadable) << options.dump();
    // The recognizer was not called, so the checks come before any reading.
    EXPECT_TRUE(recognizer.calls().empty());
}

TEST_F(RecognitionMethodsTest, ImagesUpToTwentyFiveMebibytesAreRead) {
    // The limit applies to the decoded bytes: 25 × 1024 × 1024 = 26,214,400, which base64 turns
    // into 34,952,536 characters. No reply is scripted here, and the recognizer then answers with
    // empty text.
    const Bytes largest(maxRecognizedImageBytes, 0x5a);
    EXPECT_EQ(recognize({{"data", base64::encode(largest)}}), (Json{{"answer", {{"text", ""}}}}));
    ASSERT_EQ(recognizer.calls().size(), 1u);
    EXPECT_EQ(recognizer.calls()[0].image.size(), 26'214'400u);

    const Bytes larger(maxRecognizedImageBytes + 1, 0x5a);
    EXPECT_EQ(recognize({{"data", base64::encode(larger)}}), unreadable);
    // Still one call: the image that is a single byte too large did not reach the recognizer.
    EXPECT_EQ(recognizer.calls().size(), 1u);
}

TEST_F(RecognitionMethodsTest, HandwritingIsOnlyAGenuineTrue) {
    const auto data = base64::encode(asBytes("note"));
    // The string "true" and the number 1 are not refused; the picture is read with handwriting
    // off, as when the option is absent.
    const Json cases[] = {
        {{"data", data}, {"handwriting", true}},
        {{"data", data}, {"handwriting", "true"}},
        {{"data", data}, {"handwriting", 1}},
        {{"data", data}},
    };
    for (const auto& options : cases)
        recognize(options);
    ASSERT_EQ(recognizer.calls().size(), 4u);
    EXPECT_TRUE(recognizer.calls()[0].handwriting);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(recognizer.calls()[i].handwriting) << cases[i].dump();
}

TEST(ScreenAccessMethods, CaptureIsGrantedAndOnlyTheScreenRecordingPaneIsKnown) {
    EXPECT_EQ(screenAccess(), (Json{{"value", "granted"}}));
    EXPECT_EQ(outcomeOf([] {
                  return openSystemSettings({{"pane", "screen-recording"}});
              }),
              (Json{{"answer", Json::object()}}));
    // The pane name is compared exactly, so "Screen-Recording" is refused just like an unknown
    // pane, a number or a missing field.
    const Json refused{{"error", {{"code", "invalid_argument"}, {"message", "Quorin can't open that."}}}};
    for (const auto& options : {Json::object(), Json{{"pane", "microphone"}},
                                Json{{"pane", "Screen-Recording"}}, Json{{"pane", 7}}})
        EXPECT_EQ(outcomeOf([&] { return openSystemSettings(options); }), refused) << options.dump();
}

TEST(RecognitionMethodsTable, TheThreeMethodsAndTheirFeaturesAreAdded) {
    std::set<std::string> features;
    // The table is given the feature set and adds to it as methods are registered, so the set has
    // to be declared first.
    DesktopMethods methods(features);
    ManualRunLoop loop;
    ScriptedTextRecognizer recognizer;
    TextRecognition recognition(loop, loop.clock(), recognizer);
    addRecognitionMethods(methods, recognition);
    // Each method is listed as a feature under its own name.
    EXPECT_EQ(features, (std::set<std::string>{"openSystemSettings", "recognizeText", "screenAccess"}));
    for (const auto* name : {"recognizeText", "screenAccess", "openSystemSettings"})
        EXPECT_NE(methods.find(name), nullptr) << name;
}

} // namespace
