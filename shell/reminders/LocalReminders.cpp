/*
 * Turns reminders into system notifications and remembers, as "id@second" keys in the settings,
 * which ones it has handed over. schedule checks that list, posts, then adds the key; cancel and
 * cancelAll both go through withdraw, which removes the keys of reminders still waiting. A key is
 * therefore written at posting time, not when the notification appears.
 */
#include "shell/reminders/LocalReminders.hpp"

#include "platform/Json.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorin {
namespace {

using json::Json;
using namespace std::chrono_literals;

constexpr std::size_t titleCharacters = 200;
constexpr std::size_t bodyCharacters = 500;
constexpr auto latestLateness = 24h;

// The id "task-1" at 1700000000.9 gives "task-1@1700000000". An id cannot contain "@", so the key
// splits in one way only.
std::string shownKey(const LocalReminder& reminder) {
    return reminder.id + "@" + std::to_string(static_cast<std::int64_t>(std::trunc(reminder.at.count())));
}

// A missing or malformed setting counts as an empty list, and entries that are not strings are
// skipped.
std::vector<std::string> readShown(Defaults& defaults) {
    std::vector<std::string> keys;
    const auto stored = defaults.value(std::string(shownRemindersKey));
    if (!stored || !stored->is_array()) return keys;
    for (const auto& each : *stored)
        if (each.is_string()) keys.push_back(each.get<std::string>());
    return keys;
}

std::chrono::duration<double> sinceEpoch(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch());
}

// Soon or past: a second from now. Later: at the reminder's whole second, as a calendar date.
std::chrono::system_clock::time_point deliveryTime(const LocalReminder& reminder,
                                                   std::chrono::system_clock::time_point now) {
    if (reminder.at - sinceEpoch(now) <= 1s) return now + 1s;
    // More than a second remains here, so dropping the fraction still leaves a time after now: at
    // 100.8, a reminder for 102.3 is set to 102.
    const auto whole = std::chrono::seconds(static_cast<std::int64_t>(std::floor(reminder.at.count())));
    return std::chrono::system_clock::time_point(whole);
}

} // namespace

bool isReminderId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    return std::ranges::all_of(id, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' ||
               c == '_' || c == '-';
    });
}

LocalReminders::LocalReminders(Notifications& notifications, Defaults& defaults, const Clock& clock,
                               HasAccounts hasAccounts)
    : notifications(notifications), defaults(defaults), clock(clock), hasAccounts(std::move(hasAccounts)) {}

// The reminder is taken by value so that it lives in the coroutine while the permission question
// is open.
Task<void> LocalReminders::schedule(LocalReminder reminder) {
    if (!isReminderId(reminder.id))
        throw LibraryError(LibraryError::Code::invalidArgument, "Not a reminder id.");
    // Asked once; the answer changes nothing here: the system keeps the reminder until it may show it.
    if (notifications.permission() == NotificationPermission::notDetermined)
        co_await notifications.requestPermission();

    // The list and the clock are read after the wait, which may be long. Nothing below suspends,
    // so two calls on the main thread cannot both miss the same key.
    const auto key = shownKey(reminder);
    auto shown = readShown(defaults);
    const auto now = clock.wallNow();
    if (std::ranges::find(shown, key) != shown.end()) co_return;
    // A reminder 23 hours late is still posted, a second from now; one 25 hours late is dropped
    // and leaves no key.
    if (reminder.at < sinceEpoch(now) - latestLateness) co_return;

    Notification notification;
    notification.id = std::string(reminderIdPrefix) + reminder.id;
    notification.title = graphemePrefix(reminder.title, titleCharacters);
    if (hasAccounts && hasAccounts()) notification.subtitle = "On this Mac";
    notification.body = graphemePrefix(reminder.body, bodyCharacters);
    notification.target =
        Json{{"kind", "local-reminder"}, {"path", reminder.path}, {"place", "library"}}.dump();
    notification.deliverAt = deliveryTime(reminder, now);
    notifications.post(std::move(notification));

    // Recorded only after post has returned: if it throws, the reminder can be asked for again.
    shown.push_back(key);
    // New keys go to the end, so the oldest are dropped first: with 501 keys, the first one goes.
    if (shown.size() > shownRemindersKept)
        shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(shownRemindersKept));
    defaults.set(std::string(shownRemindersKey), Json(shown));
}

void LocalReminders::cancel(const std::string& id) {
    withdraw({std::string(reminderIdPrefix) + id});
}

void LocalReminders::cancelAll() {
    std::vector<std::string> ours;
    // The prefix set in schedule tells these reminders from other notifications.
    for (const auto& id : notifications.pending())
        if (id.starts_with(reminderIdPrefix)) ours.push_back(id);
    if (!ours.empty()) withdraw(ours);
}

// A withdrawn reminder that never showed forgets its keys, so asking for it again sets it
// again; one already shown keeps them and is not shown twice.
void LocalReminders::withdraw(const std::vector<std::string>& notificationIds) {
    // Read before cancelPending below, as afterwards a withdrawn reminder could not be told from a
    // shown one.
    const auto pending = notifications.pending();
    auto shown = readShown(defaults);
    const auto before = shown.size();
    for (const auto& id : notificationIds) {
        if (std::ranges::find(pending, id) == pending.end()) continue;
        // Each id passed in must start with reminderIdPrefix, which both callers see to.
        // "quorin.local.task-1" becomes "task-1@", which matches that id at any time but not
        // "task-10@".
        const auto prefix = id.substr(reminderIdPrefix.size()) + "@";
        std::erase_if(shown, [&](const std::string& key) { return key.starts_with(prefix); });
    }
    if (shown.size() != before) defaults.set(std::string(shownRemindersKey), Json(shown));
    notifications.cancelPending(notificationIds);
}

} // namespace quorin
