#pragma once
// System notifications: show one now or at a time on the wall clock, replace or withdraw it by
// its id, and hear which of them the user clicked. What a click means travels with the
// notification as a target text (JSON by convention) and comes back to the subscribers.
#include "platform/Subscription.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorin {

struct NotificationButton {
    std::string label;
    // Handed to the subscribers when the user chooses this button.
    std::string target;

    bool operator==(const NotificationButton&) const = default;
};

struct Notification {
    // Never empty. A notification with the id of one waiting or shown replaces it.
    std::string id;
    std::string title;
    // A line above the body; desktops without a line of its own show it as the body's first line.
    std::string subtitle;
    std::string body;
    // Handed to the subscribers when the user clicks the notification itself.
    std::string target;
    std::vector<NotificationButton> buttons;
    // None, or a time already past: shown at once.
    std::optional<std::chrono::system_clock::time_point> deliverAt;

    bool operator==(const Notification&) const = default;
};

enum class NotificationPermission { notDetermined, denied, granted };

// Nothing can be shown: no desktop notification service can be reached.
class NotificationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Used on the main thread only; subscribers are told there.
class Notifications {
  public:
    using ActivationHandler = std::function<void(const std::string& target)>;

    virtual ~Notifications() = default;

    virtual NotificationPermission permission() const = 0;
    // Asks the user where the system asks; answers the permission that holds afterwards.
    virtual Task<NotificationPermission> requestPermission() = 0;

    // Shows the notification, or keeps it until its time. Throws std::invalid_argument for an
    // empty id, and NotificationError when nothing can be shown now.
    virtual void post(Notification notification) = 0;
    // The ids of the notifications waiting for their time, earliest first.
    virtual std::vector<std::string> pending() const = 0;
    // Drops waiting notifications; shown ones stay. Unknown ids are ignored.
    virtual void cancelPending(const std::vector<std::string>& ids) = 0;
    // Drops a waiting notification, or takes a shown one away.
    virtual void withdraw(const std::string& id) = 0;

    [[nodiscard]] virtual Subscription onActivate(ActivationHandler handler) = 0;
};

} // namespace quorin
