/*
 * Turns a page's request for a notification into the one the desktop shows. pageNoteFrom reads the
 * options into a PageNote, the note's kind decides its category, and the category decides its
 * buttons. systemNotification puts these together and gives the notification and each button a
 * JSON target, the text that comes back on a click and tells the responder what to do.
 */
#include "shell/notifications/PageNotifications.hpp"

#include "platform/Uuid.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/PageChrome.hpp"

#include <algorithm>
#include <array>

namespace quorin {
namespace {

using json::Json;

// The first string is the action id that returns in the button's target, the second its label.
// "open" and "reply" are handled by the shell as opening the note; other ids travel to the page,
// which must know them.
constexpr std::array commentActions = {NotificationAction{"reply", "Reply"},
                                       NotificationAction{"read", "Mark as Read"}};
constexpr std::array taskActions = {NotificationAction{"open", "Open"},
                                    NotificationAction{"complete", "Complete"}};
constexpr std::array reminderActions = {
    NotificationAction{"complete", "Complete"},
    NotificationAction{"snooze-hour", "Snooze 1 Hour"},
    NotificationAction{"snooze-evening", "Snooze Until This Evening"},
    NotificationAction{"snooze-tomorrow", "Snooze Until Tomorrow"},
};
constexpr std::array plainActions = {NotificationAction{"read", "Mark as Read"}};

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [text](std::string_view word) { return text.find(word) != text.npos; });
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // Changes ASCII letters alone, so the result does not depend on the locale and the bytes of
    // UTF-8 characters stay as they are.
    std::ranges::transform(lower, lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return lower;
}

// What a click hands back: the user info, and the button's action when it is one.
std::string targetOf(const PageNote& note, std::optional<std::string_view> action) {
    Json info{{"kind", note.kind}, {"id", note.id}};
    if (note.path) info["path"] = *note.path;
    if (note.place) info["place"] = *note.place;
    if (!note.commentThread.empty()) info["commentThread"] = note.commentThread;
    if (action) info["action"] = *action;
    return info.dump();
}

} // namespace

std::string_view categoryName(NotificationCategory category) {
    switch (category) {
    case NotificationCategory::comment:
        return "quorin.comment";
    case NotificationCategory::task:
        return "quorin.task";
    case NotificationCategory::reminder:
        return "quorin.reminder";
    case NotificationCategory::plain:
        break;
    }
    return "quorin.plain";
}

NotificationCategory notificationCategory(std::string_view kind, bool hasThread) {
    const auto lower = lowerCase(kind);
    // The tests look for parts of words, and their order decides: "task-due" holds both "due" and
    // "task" and becomes a reminder. "reply" without a thread falls through to plain.
    if (containsAny(lower, {"remind", "due"})) return NotificationCategory::reminder;
    if (containsAny(lower, {"assign", "task"})) return NotificationCategory::task;
    if (hasThread && containsAny(lower, {"mention", "comment", "reply"}))
        return NotificationCategory::comment;
    return NotificationCategory::plain;
}

// The spans point at constants that last as long as the program, so callers may keep them.
std::span<const NotificationAction> categoryActions(NotificationCategory category) {
    switch (category) {
    case NotificationCategory::comment:
        return commentActions;
    case NotificationCategory::task:
        return taskActions;
    case NotificationCategory::reminder:
        return reminderActions;
    case NotificationCategory::plain:
        break;
    }
    return plainActions;
}

PageNote pageNoteFrom(const Json& options, std::optional<std::string> place) {
    return {
        .id = textOption(options, "id", 120),
        .title = textOption(options, "title", 200),
        .body = textOption(options, "body", 400),
        .path = pagePathOption(options, "path"),
        .kind = textOption(options, "kind", 40),
        .commentThread = textOption(options, "commentThread", 80),
        .place = std::move(place),
    };
}

bool showsWhileActive(const PageNote& note) {
    return note.kind == localReminderKind || note.category() == NotificationCategory::reminder;
}

Notification systemNotification(const PageNote& note, const places::State& saved) {
    Notification made;
    // A note without an id gets a random one, so that two such notes do not share the bare prefix
    // as their id.
    made.id = std::string(pageNotificationPrefix) + (note.id.empty() ? Uuid::random().text() : note.id);
    made.title = note.title;
    made.body = note.body;
    // The place's title is shown only when there are at least two places to tell apart.
    if (placeIdsOf(saved).size() >= 2) made.subtitle = placeTitleOf(saved, note.place).value_or("");
    // No action here, so a click on the body opens the note; the buttons below carry the same
    // fields plus their action id.
    made.target = targetOf(note, std::nullopt);
    for (const auto& action : categoryActions(note.category()))
        made.buttons.push_back({std::string(action.title), targetOf(note, action.id)});
    return made;
}

} // namespace quorin
