#pragma once
// Blocking pauses of work that runs on a queue (bounded waits for files to arrive).
// Injected, so tests pass through every wait at once.
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace quorin {

class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;
};

class ThreadSleeper final : public Sleeper {
  public:
    void sleep(std::chrono::nanoseconds duration) override;
};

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
