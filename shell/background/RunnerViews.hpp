#pragma once
// What background sync asks of the places service, which owns the hidden runner views.
#include <string>

namespace quorin::background {

class RunnerViews {
  public:
    virtual ~RunnerViews() = default;

    // Makes the place's runner view and starts loading its page, unless it has one already.
    virtual void wakeRunner(const std::string& place) = 0;
    // Stops and blanks the place's runner view and drops it; nothing when it has none.
    virtual void releaseRunner(const std::string& place) = 0;
};

} // namespace quorin::background
