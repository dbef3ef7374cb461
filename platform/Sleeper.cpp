/*
 * Sleeps by blocking the calling thread for at least the duration.
 */
#include "platform/Sleeper.hpp"

#include <thread>

namespace quorin {

void ThreadSleeper::sleep(std::chrono::nanoseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace quorin
