#pragma once
// A bridge call run to its end on the manual loop, and what it ended in: the answer, or the
// error the call was refused with. A call that ends the other way fails the test.
#include "shell/BridgeError.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string_view>

namespace quorin::testing {

template <class T> Outcome<T> runToEnd(ManualRunLoop& loop, Task<T> task) {
    Outcome<T> outcome;
    spawn(loop, capture(std::move(task), outcome));
    pumpUntil(loop, [&] { return outcome.done; });
    return outcome;
}

inline nlohmann::json answerOf(const Outcome<nlohmann::json>& outcome, std::string_view method) {
    if (!outcome.error) return outcome.value.value_or(nullptr);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const BridgeError& error) {
        ADD_FAILURE() << method << " failed: " << error.code << " " << error.message;
    }
    return nullptr;
}

inline BridgeError failureOf(const Outcome<nlohmann::json>& outcome, std::string_view method) {
    try {
        if (outcome.error) std::rethrow_exception(outcome.error);
        ADD_FAILURE() << method << " answered " << outcome.value->dump();
    } catch (const BridgeError& error) {
        return error;
    }
    return BridgeError("", "");
}

} // namespace quorin::testing
