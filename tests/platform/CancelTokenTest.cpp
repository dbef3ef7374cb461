/*
 * Checks that all copies of a cancel token see one state, and that callbacks run once, on the
 * cancelling thread, for as long as their registration object lives.
 */
#include "platform/CancelToken.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace quorin;

TEST(CancelToken, CopiesAndMovesShareOneState) {
    CancelToken token;
    CancelToken copy = token;
    CancelToken moved = std::move(copy);
    EXPECT_FALSE(token.isCancelled());
    EXPECT_NO_THROW(token.throwIfCancelled());
    moved.cancel();
    EXPECT_TRUE(token.isCancelled());
    // The moved-from token still follows the shared state, so a move does not cut it off.
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(token.throwIfCancelled(), Cancelled);
    EXPECT_FALSE(CancelToken().isCancelled());
}

TEST(CancelToken, CallbacksRunOnceAndOnlyWhileRegistered) {
    CancelToken token;
    int kept = 0;
    int dropped = 0;
    auto registration = token.onCancel([&] { ++kept; });
    {
        // The registration ends at the closing brace, so the cancel below no longer finds this
        // callback.
        auto dropping = token.onCancel([&] { ++dropped; });
    }
    EXPECT_EQ(kept, 0);
    token.cancel();
    token.cancel();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);

    int late = 0;
    // Registering on a token that is already cancelled runs the callback at once.
    auto lateRegistration = token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(CancelToken, CancelFromAnotherThreadRunsCallbacksThere) {
    CancelToken token;
    std::thread::id ranOn;
    auto registration = token.onCancel([&] { ranOn = std::this_thread::get_id(); });
    std::thread::id canceller;
    std::thread([&] {
        canceller = std::this_thread::get_id();
        token.cancel();
    }).join();
    EXPECT_EQ(ranOn, canceller);
    EXPECT_TRUE(token.isCancelled());
}
