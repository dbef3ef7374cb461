#pragma once
// Notifications waiting for their time on the wall clock. One run-loop timer waits for the
// earliest, never longer than a minute before it reads the wall clock again: the loop's timers
// stop while the machine sleeps, and the wall clock may be set either way. Nothing is kept
// when the program ends.
#include "platform/Clock.hpp"
#include "platform/Notifications.hpp"
#include "platform/RunLoop.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quorin {

class NotificationSchedule {
  public:
    using Deliver = std::function<void(Notification)>;

    // The longest wait between two readings of the wall clock.
    static constexpr std::chrono::seconds longestWait{60};

    // On the main thread; deliver runs there when a notification's time has come.
    NotificationSchedule(RunLoop& loop, const Clock& clock, Deliver deliver);
    ~NotificationSchedule();
    NotificationSchedule(const NotificationSchedule&) = delete;
    NotificationSchedule& operator=(const NotificationSchedule&) = delete;

    // Keeps the notification until its time, in place of a waiting one with its id. One
    // without a time, or with a time already past, is delivered from the loop.
    void add(Notification notification);
    // Answers whether one was waiting.
    bool remove(const std::string& id);
    // Earliest first; two with the same time in the order they were added.
    std::vector<std::string> ids() const;

  private:
    std::chrono::system_clock::time_point due(const Notification& notification) const;
    void arm();
    void fire();

    RunLoop& loop;
    const Clock& clock;
    Deliver deliver;
    std::vector<Notification> waiting;
    RunLoop::TimerId timer = 0;
};

} // namespace quorin
