#pragma once
// One shell call run as the page's router would run it, on a manual main loop.
#include "shell/BridgeError.hpp"
#include "shell/ShellRouter.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {

// The reply, or the call's error rethrown. The view's place is "library".
inline json::Json runShellCall(ManualRunLoop& main, ShellServices services, const std::string& method,
                               const json::Json& options) {
    ShellRouter router(BridgeContext{[] { return std::optional<std::string>("library"); }, nullptr, nullptr},
                       std::move(services));
    Outcome<json::Json> outcome;
    spawn(main, capture(router.handle(method, options), outcome));
    pumpUntil(main, [&] { return outcome.done; });
    if (outcome.error) std::rethrow_exception(outcome.error);
    return *outcome.value;
}

// The error a call fails with; a call that answers is a test failure.
inline BridgeError shellCallFailure(ManualRunLoop& main, ShellServices services, const std::string& method,
                                    const json::Json& options) {
    try {
        const auto reply = runShellCall(main, std::move(services), method, options);
        ADD_FAILURE() << method << " answered " << reply.dump();
    } catch (const BridgeError& error) {
        return error;
    }
    return BridgeError("", "");
}

} // namespace quorin::testing
