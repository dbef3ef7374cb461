#pragma once
// Blocking pauses of work that runs on a queue (bounded waits for files to arrive).
// Injected, so tests pass through every wait at once.
#include <chrono>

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

} // namespace quorin
