/*
 * Logs each requested pause and passes its index, counted from 0, to the hook.
 */
#include "platform/testing/RecordingSleeper.hpp"

namespace quorin {

void RecordingSleeper::sleep(std::chrono::nanoseconds duration) {
    Hook current;
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex);
        index = recorded.size();
        recorded.push_back(duration);
        current = hook;
    }
    // Called after unlocking, so the hook may itself call pauses() or setHook without deadlock.
    if (current) current(index);
}

void RecordingSleeper::setHook(Hook newHook) {
    std::lock_guard lock(mutex);
    hook = std::move(newHook);
}

std::vector<std::chrono::nanoseconds> RecordingSleeper::pauses() const {
    std::lock_guard lock(mutex);
    return recorded;
}

} // namespace quorin
