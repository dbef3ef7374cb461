#pragma once
// The visibility of one store: hidden for 60 seconds, its subscription pauses; shown again
// after a pause, it resumes. The pause counts on the continuous clock.
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace quorin {

class VisibilityTimer : public std::enable_shared_from_this<VisibilityTimer> {
  public:
    static constexpr std::chrono::seconds pauseAfter{60};

    VisibilityTimer(RunLoop& loop, const Clock& clock, std::function<void()> pause,
                    std::function<void()> resume);
    // A pending pause ends without effect.
    ~VisibilityTimer();
    VisibilityTimer(const VisibilityTimer&) = delete;
    VisibilityTimer& operator=(const VisibilityTimer&) = delete;

    void setVisible(bool visible);
    bool visible() const { return visible_; }
    bool didPause() const { return didPause_; }

  private:
    void hiddenLongEnough(const CancelToken& token);

    RunLoop& loop;
    const Clock& clock;
    std::function<void()> pause;
    std::function<void()> resume;
    CancelToken task;
    bool taskRunning = false;
    bool didPause_ = false;
    bool visible_ = true;
};

} // namespace quorin
