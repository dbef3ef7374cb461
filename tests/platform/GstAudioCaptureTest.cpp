#include "platform/GstAudioCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

using namespace quorin;

namespace {

// With no sound server to reach, a start fails as "no microphone" or "microphone busy" (when
// another device provider still lists an input) and nothing is delivered afterwards.
TEST(GstAudioCapture, WithoutASoundServerAStartFailsAndNothingRuns) {
    const char* before = std::getenv("PULSE_SERVER");
    const std::string kept = before ? before : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/quorin-test-pulse", 1);
    std::atomic<int> delivered = 0;
    GstAudioCapture capture;
    try {
        capture.start({.audio = [&](AudioSource, PcmBuffer) { ++delivered; }, .stopped = [] {}});
        ADD_FAILURE() << "the capture started without a sound server";
    } catch (const CaptureError& error) {
        EXPECT_TRUE(error.failure == CaptureFailure::noMicrophone ||
                    error.failure == CaptureFailure::microphoneBusy);
    }
    capture.stop();
    EXPECT_EQ(delivered.load(), 0);
    if (before)
        ::setenv("PULSE_SERVER", kept.c_str(), 1);
    else
        ::unsetenv("PULSE_SERVER");
}

} // namespace
