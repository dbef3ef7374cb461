/*
 * Checks what a RecordingFile keeps count of while it passes samples to its encoder: frames, the
 * loudest sample and whether it is open. The encoder here only adds up what it gets, or throws to
 * play a failing disk.
 */
#include "platform/RecordingFile.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace quorin;

namespace {

// Lives outside the encoder because the RecordingFile takes ownership of that. The test can thus
// still read the counts after close(), and they must outlive the file.
struct Counts {
    std::size_t taken = 0;
    int finished = 0;
};

class CountingEncoder final : public AudioEncoder {
  public:
    CountingEncoder(Counts& counts, bool fails) : counts(counts), fails(fails) {}
    void write(std::span<const float> samples) override {
        if (fails) throw std::runtime_error("disk full");
        counts.taken += samples.size();
    }
    void finish() override { ++counts.finished; }
    Counts& counts;
    bool fails;
};

TEST(RecordingFile, CountsTheFramesAndTheLoudestSample) {
    Counts seen;
    RecordingFile file(std::make_unique<CountingEncoder>(seen, false), 48000);
    file.write(std::vector<float>(24000, 0.25f));
    // The peak goes by magnitude, so -0.75 gives 0.75 and the 0.5 after it changes nothing.
    file.write(std::vector<float>{-0.75f, 0.5f});
    file.write(std::vector<float>(23998, 0.0f));
    // 24000 + 2 + 23998 samples make 48000 frames, one second at this rate.
    EXPECT_EQ(file.frames(), 48000);
    EXPECT_DOUBLE_EQ(static_cast<double>(file.frames()) / file.sampleRate(), 1.0);
    EXPECT_FLOAT_EQ(file.peak(), 0.75f);
    // Only the peak starts again. The encoder still gets each sample, 48001 in all by the end.
    file.resetPeak();
    file.write(std::vector<float>{0.125f});
    EXPECT_FLOAT_EQ(file.peak(), 0.125f);
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(seen.taken, 48001u);
    EXPECT_EQ(seen.finished, 1);
}

TEST(RecordingFile, AFailedWriteCountsNothing) {
    Counts seen;
    RecordingFile file(std::make_unique<CountingEncoder>(seen, true), 48000);
    EXPECT_THROW(file.write(std::vector<float>(100, 0.5f)), std::runtime_error);
    // Frames and peak must not include samples the encoder threw on, or the length would run ahead
    // of what was stored.
    EXPECT_EQ(file.frames(), 0);
    EXPECT_FLOAT_EQ(file.peak(), 0.0f);
}

} // namespace
