#include "platform/AudioMix.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace quorin;

namespace {

struct MixCase {
    const char* name;
    std::size_t microphone;
    std::size_t system;
    bool flush;
    std::size_t written;
    std::size_t leftMicrophone;
    std::size_t leftSystem;
};

class AudioMixCases : public ::testing::TestWithParam<MixCase> {};

TEST_P(AudioMixCases, WritesWhatIsReadyAndKeepsTheRest) {
    const auto& param = GetParam();
    AudioMix mix;
    mix.add(0, std::vector<float>(param.microphone, 0.25f));
    mix.add(1, std::vector<float>(param.system, 0.125f));
    const auto out = mix.take(param.flush);
    EXPECT_EQ(out.size(), param.written);
    EXPECT_EQ(mix.pending(0), param.leftMicrophone);
    EXPECT_EQ(mix.pending(1), param.leftSystem);
    const auto both = std::min(param.microphone, param.system);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], i < both ? 0.375f : (param.microphone > param.system ? 0.25f : 0.125f)) << i;
}

INSTANTIATE_TEST_SUITE_P(Mix, AudioMixCases,
                         ::testing::Values(MixCase{"TenAndFour", 10, 4, false, 4, 6, 0},
                                           MixCase{"OneAheadOfTheLag", 12001, 0, false, 1, 12000, 0},
                                           MixCase{"JustTheLag", 12000, 0, false, 0, 12000, 0},
                                           MixCase{"SystemAheadOfTheLag", 3, 12004, false, 4, 0, 12000},
                                           MixCase{"FlushWritesEverything", 10, 4, true, 10, 0, 0},
                                           MixCase{"FlushOfTheSystemsLead", 2, 9, true, 9, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioMix, SumsBeyondTheRangeAreLimited) {
    AudioMix mix;
    mix.add(0, std::vector<float>{0.75f, -0.75f, 2.0f});
    mix.add(1, std::vector<float>{0.5f, -0.5f});
    EXPECT_EQ(mix.take(true), (std::vector<float>{1.0f, -1.0f, 1.0f}));
}

TEST(AudioMix, SamplesAreAddedInArrivalOrder) {
    AudioMix mix;
    mix.add(0, std::vector<float>{0.1f, 0.2f});
    mix.add(0, std::vector<float>{0.3f});
    mix.add(1, std::vector<float>{0.01f, 0.02f, 0.03f});
    EXPECT_EQ(mix.take(false), (std::vector<float>{0.1f + 0.01f, 0.2f + 0.02f, 0.3f + 0.03f}));
}

TEST(AudioMix, ClearingDropsWhatWasQueued) {
    AudioMix mix;
    mix.add(0, std::vector<float>(100, 0.5f));
    mix.clear();
    mix.add(1, std::vector<float>(10, 0.5f));
    EXPECT_TRUE(mix.take(false).empty());
    EXPECT_EQ(mix.take(true).size(), 10u);
}

} // namespace
