#pragma once
// Running the main loop of a test while other threads hop onto it.
#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace quorin::testing {

// Runs the loop until the condition holds. The bound only turns a hang into a failure.
inline void pumpUntil(ManualRunLoop& loop, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (loop.runUntilIdle() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "the condition never held";
            return;
        }
    }
}

} // namespace quorin::testing
