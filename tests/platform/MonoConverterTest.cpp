/*
 * Feeds generated PCM buffers through the converter, which turns any rate and channel count used
 * here into mono at 48000 Hz. The tests cover the untouched path, mixing, resampling across many
 * buffers, unusable input and a change of format midway. Lengths after resampling are compared
 * with a tolerance, the plain cases exactly.
 */
#include "platform/MonoConverter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

using namespace quorin;

namespace {

// Samples are interleaved, and each channel of a frame holds the same value, so mixing to mono
// should leave the amplitude as it was.
PcmBuffer sine(int rate, int channels, std::size_t frames, double hertz = 440, float amplitude = 0.5f) {
    PcmBuffer buffer{rate, channels, {}};
    for (std::size_t i = 0; i < frames; ++i)
        for (int channel = 0; channel < channels; ++channel)
            buffer.samples.push_back(
                amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz * double(i) / rate)));
    return buffer;
}

TEST(MonoConverter, CapacityIsTheScaledFramesPlus64) {
    // 441 frames at 44100 Hz become 441 * 48000 / 44100 = 480, plus 64 is 544. In the last case 1
    // * 48000 / 96000 is a half, which is dropped, leaving just the 64.
    EXPECT_EQ(MonoConverter::capacityFor(441, 44100), 544u);
    EXPECT_EQ(MonoConverter::capacityFor(4096, 48000), 4160u);
    EXPECT_EQ(MonoConverter::capacityFor(1, 96000), 64u);
}

TEST(MonoConverter, MonoAtTheRecordingRatePassesThroughUnchanged) {
    MonoConverter converter;
    const auto buffer = sine(48000, 1, 1000);
    EXPECT_EQ(converter.convert(buffer), buffer.samples);
}

TEST(MonoConverter, EmptyAndMalformedBuffersGiveNothing) {
    MonoConverter converter;
    EXPECT_TRUE(converter.convert(PcmBuffer{48000, 1, {}}).empty());
    // A rate or channel count of zero gives an empty result rather than an exception, even though
    // samples are present.
    EXPECT_TRUE(converter.convert(PcmBuffer{0, 2, std::vector<float>(10, 0.5f)}).empty());
    EXPECT_TRUE(converter.convert(PcmBuffer{44100, 0, std::vector<float>(10, 0.5f)}).empty());
}

TEST(MonoConverter, StereoIsMixedIntoOneChannel) {
    MonoConverter converter;
    PcmBuffer buffer{48000, 2, {}};
    for (int i = 0; i < 480; ++i) {
        buffer.samples.push_back(0.5f);
        buffer.samples.push_back(0.5f);
    }
    const auto out = converter.convert(buffer);
    ASSERT_EQ(out.size(), 480u);
    // The channels are averaged, not added: two of 0.5 stay 0.5 instead of becoming 1.
    for (const auto sample : out)
        ASSERT_NEAR(sample, 0.5f, 1e-5);
}

// The converter keeps its state between buffers: one second in buffers of 441 frames comes out
// as about one second at the recording rate, never more than each buffer's capacity.
TEST(MonoConverter, ResamplesAStreamOfBuffersToTheRecordingRate) {
    MonoConverter converter;
    const auto second = sine(44100, 2, 44100);
    std::size_t total = 0;
    float loudest = 0;
    // 100 parts of 441 frames. Offsets are doubled because each stereo frame takes two samples.
    for (std::size_t start = 0; start < 44100; start += 441) {
        PcmBuffer part{44100,
                       2,
                       {second.samples.begin() + static_cast<std::ptrdiff_t>(start * 2),
                        second.samples.begin() + static_cast<std::ptrdiff_t>((start + 441) * 2)}};
        const auto out = converter.convert(part);
        ASSERT_LE(out.size(), 544u);
        total += out.size();
        for (const auto sample : out)
            loudest = std::max(loudest, std::fabs(sample));
    }
    // The tolerance leaves room for samples that the resampler still holds back when the stream
    // stops.
    EXPECT_NEAR(static_cast<double>(total), 48000.0, 100.0);
    EXPECT_NEAR(loudest, 0.5f, 0.05f);
}

TEST(MonoConverter, AChangeOfFormatMakesANewConverter) {
    MonoConverter converter;
    EXPECT_FALSE(converter.convert(sine(44100, 2, 4410)).empty());
    // The same converter now gets another rate and channel count: 1600 frames at 16000 Hz are a
    // tenth of a second, so about 4800 samples are expected.
    const auto mono = sine(16000, 1, 1600);
    const auto out = converter.convert(mono);
    EXPECT_NEAR(static_cast<double>(out.size()), 4800.0, 100.0);
}

} // namespace
