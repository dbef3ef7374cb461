#pragma once
// The page's notifications as the desktop shows them: their categories and buttons, the place
// line, the id that makes a later one replace an earlier one, and the rule that keeps all but
// reminders quiet while the user works in one of our windows. What a click or button means
// travels in the notification's targets as JSON: the user info, plus "action" for a button.
#include "platform/Json.hpp"
#include "platform/Notifications.hpp"
#include "shell/places/PlacesState.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view pageNotificationPrefix = "quorin.n.";
// The kind of the library's own task reminders.
inline constexpr std::string_view localReminderKind = "local-reminder";

enum class NotificationCategory { comment, task, reminder, plain };

// "quorin.comment", "quorin.task", "quorin.reminder", "quorin.plain".
std::string_view categoryName(NotificationCategory category);
// By the kind's words, in lower case, first match wins: "remind" or "due"; "assign" or "task";
// "mention", "comment" or "reply" with a comment thread; anything else is plain.
NotificationCategory notificationCategory(std::string_view kind, bool hasThread);

struct NotificationAction {
    std::string_view id;
    std::string_view title;
};
// The category's buttons, in their order.
std::span<const NotificationAction> categoryActions(NotificationCategory category);

// One "notify" call's options, each cut to its limit.
struct PageNote {
    std::string id;
    std::string title;
    std::string body;
    std::optional<std::string> path;
    std::string kind;
    std::string commentThread;
    std::optional<std::string> place;

    NotificationCategory category() const { return notificationCategory(kind, !commentThread.empty()); }
};
PageNote pageNoteFrom(const json::Json& options, std::optional<std::string> place);

// While one of our windows is active, only reminders are shown.
bool showsWhileActive(const PageNote& note);

// The notification to post: "quorin.n." and the page's id (a fresh one without), the place's
// name above the body when there is more than one place, and a button per category action.
Notification systemNotification(const PageNote& note, const places::State& saved);

} // namespace quorin
