/*
 * Keeps notifications sorted by due time and delivers each from a run-loop timer once the wall
 * clock has reached it. Each change of the list calls arm(), which replaces the single timer with
 * one for the first entry; fire() takes out what is due, arms again and delivers.
 */
#include "platform/NotificationSchedule.hpp"

#include <algorithm>

namespace quorin {

NotificationSchedule::NotificationSchedule(RunLoop& loop, const Clock& clock, Deliver deliver)
    : loop(loop), clock(clock), deliver(std::move(deliver)) {}

NotificationSchedule::~NotificationSchedule() {
    loop.cancel(timer);
}

std::chrono::system_clock::time_point NotificationSchedule::due(const Notification& notification) const {
    // No time sorts before every real one.
    return notification.deliverAt.value_or(std::chrono::system_clock::time_point::min());
}

void NotificationSchedule::add(Notification notification) {
    remove(notification.id);
    // The first entry that is strictly later, so equal times keep the order of adding.
    auto later = std::upper_bound(waiting.begin(), waiting.end(), due(notification),
                                  [this](auto time, const Notification& each) { return time < due(each); });
    waiting.insert(later, std::move(notification));
    arm();
}

bool NotificationSchedule::remove(const std::string& id) {
    auto found =
        std::find_if(waiting.begin(), waiting.end(), [&](const auto& each) { return each.id == id; });
    if (found == waiting.end()) return false;
    waiting.erase(found);
    arm();
    return true;
}

std::vector<std::string> NotificationSchedule::ids() const {
    std::vector<std::string> ids;
    for (const auto& each : waiting)
        ids.push_back(each.id);
    return ids;
}

void NotificationSchedule::arm() {
    loop.cancel(std::exchange(timer, 0));
    if (waiting.empty()) return;
    auto now = clock.wallNow();
    // With 150 seconds to go the timer runs for 60, 60 and 30. Past times are sorted out before
    // the subtraction, which would overflow for time_point::min().
    auto wait =
        due(waiting.front()) <= now
            ? std::chrono::nanoseconds(0)
            : std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::min<std::chrono::system_clock::duration>(due(waiting.front()) - now, longestWait));
    timer = loop.postAfter(wait, [this] {
        // This timer has run, so arm() must not cancel it.
        timer = 0;
        fire();
    });
}

void NotificationSchedule::fire() {
    auto now = clock.wallNow();
    auto late =
        std::find_if(waiting.begin(), waiting.end(), [&](const auto& each) { return due(each) > now; });
    std::vector<Notification> ready(std::make_move_iterator(waiting.begin()), std::make_move_iterator(late));
    waiting.erase(waiting.begin(), late);
    // Armed before delivering, and from a list already cut, so that deliver may add or remove
    // notifications.
    arm();
    for (auto& each : ready)
        deliver(std::move(each));
}

} // namespace quorin
