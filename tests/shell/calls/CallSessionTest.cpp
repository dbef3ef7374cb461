/*
 * Runs a CallSession on a hand-pumped loop, with scripted capture as its input and a raw file
 * encoder as its output. A test starts the session, pushes sample buffers for the microphone and
 * the system sound, stops it, and then checks the frame count, the levels and the end reasons. The
 * encoder shares its EncoderScript with the fixture, which can therefore wait for samples to reach
 * the file and make later writes fail. Results are read after the stop has run to its end, because
 * queued samples may still be written until then.
 */
#include "shell/calls/CallSession.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedAudioCapture.hpp"
#include "shell/BridgeError.hpp"
#include "tests/shell/calls/CallTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

class CallSessionTest : public ::testing::Test {
  protected:
    CallSessionTest() {
        // O_EXCL makes the open fail if the file already exists, so the file size checked later
        // counts bytes from this session alone. The descriptor then moves into the encoder.
        files::Fd fd(
            ::open((folder.path / "call.raw").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        // The file is set to 48000, the same rate pushBoth uses, so no conversion takes place
        // there and frames can be compared one to one with the samples pushed.
        session = std::make_unique<CallSession>(
            loop, capture,
            std::make_unique<RecordingFile>(std::make_unique<RawEncoder>(std::move(fd), script), 48000));
        session->onLevel = [this](double level) { levels.push_back(level); };
        session->onEnded = [this](std::string reason) { ends.push_back(std::move(reason)); };
    }

    void start() {
        const auto outcome = runToEnd(loop, session->start());
        ASSERT_FALSE(outcome.error);
    }
    void stop() { ASSERT_FALSE(runToEnd(loop, session->stop()).error); }
    // Waits until the queue has written this many samples in all.
    void waitForWritten(std::size_t samples) {
        // The encoder raises taken after a successful write, so this counts samples that reached
        // the file. The total runs from the start of the test, not from the previous wait.
        pumpUntil(loop, [&] { return script->taken.load() >= samples; });
    }
    // Both sources at once, so that the samples are written as they arrive.
    void pushBoth(std::size_t samples, float value = 0.25f) {
        // The system buffer is silent, so the peak of the mix is the microphone's value alone.
        ASSERT_TRUE(
            capture->push(AudioSource::microphone, PcmBuffer{48000, 1, std::vector<float>(samples, value)}));
        ASSERT_TRUE(
            capture->push(AudioSource::system, PcmBuffer{48000, 1, std::vector<float>(samples, 0.0f)}));
    }
    TempFolder folder;
    ManualRunLoop loop;
    std::shared_ptr<ScriptedAudioCapture> capture = std::make_shared<ScriptedAudioCapture>();
    std::shared_ptr<EncoderScript> script = std::make_shared<EncoderScript>();
    std::unique_ptr<CallSession> session;
    std::vector<double> levels;
    std::vector<std::string> ends;
};

struct StartCase {
    // Becomes the suffix of the generated test's name, so it has to be unique within the suite and
    // free of spaces and punctuation.
    const char* name;
    CaptureFailure failure;
    const char* code;
    const char* message;
};

class CallSessionStarts : public ::testing::TestWithParam<StartCase> {};

// Needs no file, so it builds its own session around an encoder that discards everything. The
// failure has to be set before the start, which is the call that meets it.
TEST_P(CallSessionStarts, AFailedStartSaysWhyAndLeavesNothingRunning) {
    ManualRunLoop loop;
    auto capture = std::make_shared<ScriptedAudioCapture>();
    capture->failStarts(GetParam().failure);
    class Nothing final : public AudioEncoder {
        void write(std::span<const float>) override {}
        void finish() override {}
    };
    CallSession session(loop, capture, std::make_unique<RecordingFile>(std::make_unique<Nothing>(), 48000));
    auto outcome = runToEnd(loop, session.start());
    ASSERT_TRUE(outcome.error);
    try {
        // Only BridgeError is caught. An exception of another type leaves the test body, and
        // GoogleTest reports that as a failure.
        std::rethrow_exception(outcome.error);
    } catch (const BridgeError& error) {
        EXPECT_EQ(error, BridgeError(GetParam().code, GetParam().message));
    }
    EXPECT_FALSE(capture->running());
}

// Both microphone causes share a code but differ in their advice, while the two system sound
// causes give the same code and the same message.
INSTANTIATE_TEST_SUITE_P(
    CaptureFailures, CallSessionStarts,
    ::testing::Values(StartCase{"NoMicrophone", CaptureFailure::noMicrophone, "microphone",
                                "No microphone was found. Connect one and try again."},
                      StartCase{"MicrophoneBusy", CaptureFailure::microphoneBusy, "microphone",
                                "Another app is using your microphone. Close it and try again."},
                      StartCase{"NoSystemAudio", CaptureFailure::noSystemAudio, "failed",
                                "The call's sound couldn't be recorded."},
                      StartCase{"SystemAudioFailed", CaptureFailure::systemAudioFailed, "failed",
                                "The call's sound couldn't be recorded."}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    std::size_t samples;
    std::size_t levels;
};

class CallSessionLevelCounts : public CallSessionTest, public ::testing::WithParamInterface<CountCase> {};

// Whole blocks of 4000 count: 7999 samples hold one block and 3999 left over. The stop writes the
// remainder, so it appears in frames, but it yields no level.
TEST_P(CallSessionLevelCounts, ALevelComesOncePerFourThousandWrittenSamples) {
    start();
    pushBoth(GetParam().samples);
    stop();
    EXPECT_EQ(levels.size(), GetParam().levels);
    EXPECT_EQ(session->frames(), static_cast<std::int64_t>(GetParam().samples));
}

INSTANTIATE_TEST_SUITE_P(Counts, CallSessionLevelCounts,
                         ::testing::Values(CountCase{3999, 0}, CountCase{4000, 1}, CountCase{7999, 1}),
                         [](const auto& info) { return "Samples" + std::to_string(info.param.samples); });

// Eight buffers of 1000 and one of 999 make 8999 samples, or two blocks and 999 over. No single
// buffer reaches 4000, so a count that restarted with each buffer would give no level at all.
TEST_F(CallSessionTest, LevelsCountSamplesAcrossBuffers) {
    start();
    for (int i = 0; i < 8; ++i)
        pushBoth(1000);
    pushBoth(999);
    stop();
    EXPECT_EQ(levels.size(), 2u);
}

struct LevelCase {
    float peak;
    double level;
};

class CallSessionLevels : public CallSessionTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CallSessionLevels, TheLevelIsThePeakTimesOnePointEightAtMostOne) {
    start();
    pushBoth(4000, GetParam().peak);
    stop();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0], GetParam().level);
}

// The comparison is exact, so the expected product is formed in float and then widened. The same
// product worked out in double would differ in its last digits.
INSTANTIATE_TEST_SUITE_P(Peaks, CallSessionLevels,
                         ::testing::Values(LevelCase{0.5f, static_cast<double>(0.5f * 1.8f)},
                                           LevelCase{0.6f, 1.0}, LevelCase{0.9f, 1.0}, LevelCase{0.0f, 0.0}),
                         [](const auto& info) {
                             // Test names can't hold a decimal point, so 0.5 is shown as 50.
                             return "PeakPercent" + std::to_string(static_cast<int>(info.param.peak * 100));
                         });

// The second block is quieter on purpose: a peak carried over from the first would give 0.9 again
// instead of 0.45.
TEST_F(CallSessionTest, ThePeakStartsAgainAfterEachLevel) {
    start();
    pushBoth(4000, 0.5f);
    pushBoth(4000, 0.25f);
    stop();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1], static_cast<double>(0.25f * 1.8f));
}

TEST_F(CallSessionTest, PausedTimeIsLeftOutAndQueuedSamplesAreDropped) {
    start();
    pushBoth(1000);
    // Queued, not yet written: the pause throws them away.
    ASSERT_TRUE(capture->push(AudioSource::microphone, PcmBuffer{48000, 1, std::vector<float>(500, 0.5f)}));
    // The 500 microphone samples have no system samples to be mixed with, so they are still
    // waiting here. Of everything pushed, the 1000 before the pause and the 2000 after it remain,
    // which makes 3000.
    session->setPaused(true);
    // The capture still accepts these pushes, so it is the session that leaves them out.
    pushBoth(48000);
    session->setPaused(false);
    pushBoth(2000);
    stop();
    EXPECT_EQ(session->frames(), 3000);
}

// With no system sound to pair with, the 700 samples wait in the queue until the stop writes them
// out. At four bytes each the file holds 2800 bytes.
TEST_F(CallSessionTest, StoppingFlushesWhatIsQueued) {
    start();
    ASSERT_TRUE(capture->push(AudioSource::microphone, PcmBuffer{48000, 1, std::vector<float>(700, 0.5f)}));
    stop();
    EXPECT_EQ(session->frames(), 700);
    EXPECT_FALSE(capture->running());
    EXPECT_EQ(std::filesystem::file_size(folder.path / "call.raw"), 700 * sizeof(float));
}

// The pause has already dropped the 700 queued samples, so the flush at the stop finds nothing to
// add to the first 100.
TEST_F(CallSessionTest, AStopWhilePausedWritesNothingMore) {
    start();
    pushBoth(100);
    ASSERT_TRUE(capture->push(AudioSource::microphone, PcmBuffer{48000, 1, std::vector<float>(700, 0.5f)}));
    session->setPaused(true);
    stop();
    EXPECT_EQ(session->frames(), 100);
}

TEST_F(CallSessionTest, OtherFormatsAreConvertedBeforeTheMix) {
    start();
    // A tenth of a second from each, ten times: the two stay aligned.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(capture->pushTone(AudioSource::microphone, 4410, 0.5f, 44100, 2));
        ASSERT_TRUE(capture->pushTone(AudioSource::system, 1600, 0.25f, 16000, 1));
    }
    stop();
    // Each source delivers one second in all, 44100 and 16000 samples at their own rates, which is
    // 48000 frames after conversion. The margin of 200 frames, about 4 ms, leaves room for the
    // converter's edges.
    EXPECT_NEAR(static_cast<double>(session->frames()), 48000.0, 200.0);
}

TEST_F(CallSessionTest, TheCaptureStoppingByItselfEndsTheRecordingOnce) {
    start();
    pushBoth(1000);
    // The samples have to be in the file before the capture stops, or the frame count would depend
    // on timing.
    waitForWritten(1000);
    capture->stopByItself();
    capture->stopByItself();
    // A write attempted after the end would now throw, and could show up as a second reason or a
    // changed count.
    script->failWrites = true;
    pushBoth(5000);
    stop();
    EXPECT_EQ(ends, std::vector<std::string>{"sharing"});
    EXPECT_EQ(session->frames(), 1000);
}

// The first failure decides the reason: neither the second failing buffer nor the capture stopping
// adds another. Samples whose write failed count neither as frames nor towards a level, so the
// 1000 written stay below the 4000 a level needs.
TEST_F(CallSessionTest, AFailedWriteEndsTheRecording) {
    start();
    pushBoth(1000);
    waitForWritten(1000);
    script->failWrites = true;
    pushBoth(1000);
    pushBoth(1000);
    capture->stopByItself();
    stop();
    EXPECT_EQ(ends, std::vector<std::string>{"write"});
    EXPECT_EQ(session->frames(), 1000);
    EXPECT_TRUE(levels.empty());
}

} // namespace
