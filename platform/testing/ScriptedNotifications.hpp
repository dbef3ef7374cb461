#pragma once
// Notifications for tests: keeps what was posted, what is on screen and what was withdrawn.
// Notifications with a time wait for it on the given loop and clock, as the real ones do; a
// test clicks one by handing its target to activate.
#include "platform/NotificationSchedule.hpp"
#include "platform/Notifications.hpp"
#include "platform/Observable.hpp"

namespace quorin {

class ScriptedNotifications final : public Notifications {
  public:
    ScriptedNotifications(RunLoop& loop, const Clock& clock);

    NotificationPermission permission() const override { return granted; }
    Task<NotificationPermission> requestPermission() override;
    void post(Notification notification) override;
    std::vector<std::string> pending() const override { return schedule.ids(); }
    void cancelPending(const std::vector<std::string>& ids) override;
    void withdraw(const std::string& id) override;
    Subscription onActivate(ActivationHandler handler) override;

    // Granted until told otherwise.
    void setPermission(NotificationPermission permission) { granted = permission; }
    // What a request answers, and the permission from then on; granted until told otherwise.
    void setRequestAnswer(NotificationPermission answer) { requestAnswer = answer; }
    std::size_t permissionRequests() const { return requests; }
    // While set, post throws NotificationError, as the real one does without a bus.
    void setUnavailable(bool unavailable) { this->unavailable = unavailable; }

    // Every notification post took, in order.
    const std::vector<Notification>& posted() const { return accepted; }
    // On screen now, in the order they were shown; one shown again with its id moves to the end.
    const std::vector<Notification>& shown() const { return onScreen; }
    // Every id handed to withdraw, in order.
    const std::vector<std::string>& withdrawn() const { return takenAway; }
    // As if the user clicked a notification or button with this target.
    void activate(const std::string& target) { activations.setAlways(target); }

  private:
    void show(Notification notification);

    const Clock& clock;
    NotificationSchedule schedule;
    NotificationPermission granted = NotificationPermission::granted;
    NotificationPermission requestAnswer = NotificationPermission::granted;
    std::size_t requests = 0;
    bool unavailable = false;
    std::vector<Notification> accepted;
    std::vector<Notification> onScreen;
    std::vector<std::string> takenAway;
    Observable<std::string> activations;
};

} // namespace quorin
