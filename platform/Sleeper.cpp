#include "platform/Sleeper.hpp"

#include <thread>

namespace quorin {

void ThreadSleeper::sleep(std::chrono::nanoseconds duration) {
    std::this_thread::sleep_for(duration);
}

void RecordingSleeper::sleep(std::chrono::nanoseconds duration) {
    Hook current;
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex);
        index = recorded.size();
        recorded.push_back(duration);
        current = hook;
    }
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
