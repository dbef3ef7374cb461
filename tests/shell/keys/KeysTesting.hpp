#pragma once
// What the device-key tests share.
#include "shell/keys/E2eeError.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace quorin::testing {

// The key error the call fails with; a call that does not fail is a test failure.
inline E2eeError failureOf(const std::function<void()>& run) {
    try {
        run();
        ADD_FAILURE() << "no failure";
    } catch (const E2eeError& error) {
        return error;
    }
    return {"", ""};
}

} // namespace quorin::testing
