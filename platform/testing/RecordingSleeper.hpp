#pragma once
// A sleeper for tests.
#include "platform/Sleeper.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace quorin {

// Returns at once and remembers each pause, in order; a hook may change the world between pauses.
class RecordingSleeper final : public Sleeper {
  public:
    using Hook = std::function<void(std::size_t pauseIndex)>;

    void sleep(std::chrono::nanoseconds duration) override;
    void setHook(Hook hook);
    std::vector<std::chrono::nanoseconds> pauses() const;

  private:
    mutable std::mutex mutex;
    std::vector<std::chrono::nanoseconds> recorded;
    Hook hook;
};

} // namespace quorin
