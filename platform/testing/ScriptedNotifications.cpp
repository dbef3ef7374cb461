/*
 * Puts each posted notification into the schedule when its time lies ahead, or straight onto
 * onScreen; the schedule hands a due one to show, the same path. accepted, takenAway and requests
 * record what was asked for. The schedule's callback captures this, so the object must stay where
 * it is.
 */
#include "platform/testing/ScriptedNotifications.hpp"

#include <algorithm>

namespace quorin {
namespace {

Task<NotificationPermission> answer(NotificationPermission permission) {
    co_return permission;
}

} // namespace

ScriptedNotifications::ScriptedNotifications(RunLoop& loop, const Clock& clock)
    : clock(clock), schedule(loop, clock, [this](Notification due) { show(std::move(due)); }) {}

Task<NotificationPermission> ScriptedNotifications::requestPermission() {
    ++requests;
    granted = requestAnswer;
    return answer(granted);
}

void ScriptedNotifications::post(Notification notification) {
    if (notification.id.empty()) throw std::invalid_argument("a notification needs an id");
    if (unavailable) throw NotificationError("no desktop notification service can be reached");
    // Comes after both checks, so refused posts are not recorded.
    accepted.push_back(notification);
    // A repost replaces a pending one with the same id; one already on screen stays until show
    // replaces it.
    schedule.remove(notification.id);
    if (notification.deliverAt && *notification.deliverAt > clock.wallNow())
        schedule.add(std::move(notification));
    else
        show(std::move(notification));
}

void ScriptedNotifications::cancelPending(const std::vector<std::string>& ids) {
    for (const auto& id : ids)
        schedule.remove(id);
}

void ScriptedNotifications::withdraw(const std::string& id) {
    takenAway.push_back(id);
    schedule.remove(id);
    std::erase_if(onScreen, [&](const auto& each) { return each.id == id; });
}

Subscription ScriptedNotifications::onActivate(ActivationHandler handler) {
    return activations.subscribe(std::move(handler));
}

void ScriptedNotifications::show(Notification notification) {
    // Keeps one entry per id, the latest shown at the end.
    std::erase_if(onScreen, [&](const auto& each) { return each.id == notification.id; });
    onScreen.push_back(std::move(notification));
}

} // namespace quorin
