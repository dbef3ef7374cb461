// The stand-in page's call recorder in a real web view, hearing a tone the test plays through
// the scripted capture: the level moves while it records, and the stopped recording reaches the
// page as an .m4a it fetches and decodes to the recorded length.
#include "platform/PrivateTemp.hpp"
#include "shell/BridgeTexts.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The tests check a recording from two sides: what the page shows in its call-answer output, and
// what the scripted capture and the recordings folder hold. Each test calls openPanel first, since
// the fixture makes the host but no window.
class CallRecordingPage : public BrowserTest {
  protected:
    void openPanel() {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }
    // A tenth of a second of a tone from the microphone and of silence from the computer.
    void playTenths(int tenths) {
        // Each pass gives both sources 4800 samples, which at 48000 a second is 0.1 s. So
        // playTenths(20) pushes 96000 samples per source, the 2.0 seconds the stopped recording
        // must report.
        for (int i = 0; i < tenths; ++i) {
            ASSERT_TRUE(audioCapture->pushTone(AudioSource::microphone, 4800, 0.5f));
            ASSERT_TRUE(
                audioCapture->push(AudioSource::system, PcmBuffer{48000, 1, std::vector<float>(4800, 0.0f)}));
        }
    }
    std::size_t recordingsLeft() const {
        // The folder need not exist while nothing has been recorded, and a directory iterator
        // throws on a missing one, so that case counts as zero.
        const auto folder = config.privateTempFolder() / files::recordingsUse;
        if (!std::filesystem::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
};

TEST_F(CallRecordingPage, ARecordedToneShowsItsLevelAndComesBackAsAPlayableFile) {
    openPanel();
    EXPECT_EQ(clickAndRead("call-answer", "call-start"),
              (Json{{"method", "callStart"}, {"answer", Json::object()}}));
    EXPECT_TRUE(audioCapture->running());
    playTenths(20);
    // The page hears of levels while the main context runs, after the pushes have returned.
    // Waiting for 20 of them, one for each tenth pushed, makes sure the level read next belongs to
    // the tone.
    ASSERT_TRUE(pageShows("Number(document.getElementById('call-level').dataset.levels) >= 20"));
    EXPECT_GT(value("return document.getElementById('call-level').value;").get<double>(), 0.8);

    const auto shown = clickAndRead("call-answer", "call-stop");
    ASSERT_TRUE(shown.contains("answer")) << shown.dump();
    const auto& answer = shown["answer"];
    EXPECT_EQ(answer["mime"], "audio/mp4");
    EXPECT_EQ(answer["seconds"], 2.0);
    // "fetched" and "decoded" are the page's own findings and stand beside "answer", not in it.
    // The fetched count must match the reported size exactly, while the decoded length may differ
    // from 2.0 by up to 0.1 s.
    EXPECT_EQ(shown["fetched"], answer["size"]);
    EXPECT_NEAR(shown["decoded"].get<double>(), 2.0, 0.1);
    EXPECT_FALSE(audioCapture->running());
    // By the time the page has shown its answer, the recording's file must be gone from the
    // private folder.
    EXPECT_EQ(recordingsLeft(), 0u);
    EXPECT_FALSE(value("return document.getElementById('call-play').disabled;").get<bool>());

    // With the recording already handed over, a second stop is an error that reaches the page, not
    // an empty answer.
    EXPECT_EQ(clickAndRead("call-answer", "call-stop"),
              (Json{{"method", "callStop"},
                    {"error", {{"code", "not_found"}, {"message", "Nothing is being recorded."}}}}));
}

TEST_F(CallRecordingPage, TheCaptureBreakingOffIsShownAndAStartThatFailsSaysWhy) {
    openPanel();
    clickAndRead("call-answer", "call-start");
    audioCapture->stopByItself();
    ASSERT_TRUE(pageShows("document.getElementById('call-state').dataset.ended === 'sharing'"));
    // A capture that ended by itself must still accept a cancel. The folder is counted only after
    // it, so the check covers what the cancel leaves behind.
    EXPECT_EQ(value("return (await quorinHost.desktop('callCancel', {})) !== null;"), true);
    EXPECT_EQ(recordingsLeft(), 0u);

    audioCapture->failStarts(CaptureFailure::noMicrophone);
    EXPECT_EQ(clickAndRead("call-answer", "call-start"),
              (Json{{"method", "callStart"},
                    {"error",
                     {{"code", "microphone"},
                      {"message", "No microphone was found. Connect one and try again."}}}}));
    EXPECT_EQ(recordingsLeft(), 0u);
}

TEST_F(CallRecordingPage, EveryCallMethodIsServed) {
    openPanel();
    // The order matters: the first three calls run with no recording, callStart then begins one
    // and callStop ends it.
    for (const auto* name : {"callPause", "callResume", "callCancel", "callStart", "callStop"}) {
        const auto outcome = evaluate(R"(
            try {
                return { answer: await quorinHost.desktop(method, {}) };
            } catch (error) {
                return { error: error.message };
            })",
                                      {{"method", name}});
        ASSERT_TRUE(outcome.value.is_object()) << name;
        // Refusals such as having nothing to pause are fine here; only the text for a method the
        // build lacks fails the test. An answered call has no "error", so it compares as an empty
        // string and passes.
        EXPECT_NE(outcome.value.value("error", ""),
                  "quorinDesktop." + std::string(name) + std::string(bridgeTexts::notInBuildSuffix))
            << name;
    }
}

} // namespace
