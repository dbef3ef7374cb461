#pragma once
// Reminders of the library's tasks, shown as system notifications at their time. Each reminder
// is scheduled once per id and whole second: the keys of those scheduled so far are kept in the
// settings, so a page that asks again (after a reload, say) does not show it twice.
#include "platform/Clock.hpp"
#include "platform/Defaults.hpp"
#include "platform/Notifications.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct LocalReminder {
    std::string id;
    // Seconds since 1970, fractions kept.
    std::chrono::duration<double> at{};
    std::string title;
    std::string body;
    // The library route a click opens.
    std::string path;
};

inline constexpr std::string_view shownRemindersKey = "quorin.local.shown";
inline constexpr std::string_view reminderIdPrefix = "quorin.local.";
inline constexpr std::size_t shownRemindersKept = 500;

// 1 to 128 ASCII letters, digits, ":", "_" and "-".
bool isReminderId(std::string_view id);

class LocalReminders {
  public:
    // Whether the saved places hold an account: the notification then says it is this machine's.
    using HasAccounts = std::function<bool()>;

    // All on the main thread.
    LocalReminders(Notifications& notifications, Defaults& defaults, const Clock& clock,
                   HasAccounts hasAccounts);

    // Throws LibraryError invalidArgument "Not a reminder id." for a bad id, and what posting
    // throws. A reminder already scheduled, or more than a day late, is skipped without error.
    Task<void> schedule(LocalReminder reminder);
    // Withdraws the reminder of this id while it waits, and forgets it so it can be set again;
    // a shown one keeps its key.
    void cancel(const std::string& id);
    // Withdraws every reminder still waiting, and no other notification: when the library is forgotten.
    void cancelAll();

  private:
    void withdraw(const std::vector<std::string>& notificationIds);

    Notifications& notifications;
    Defaults& defaults;
    const Clock& clock;
    HasAccounts hasAccounts;
};

} // namespace quorin
