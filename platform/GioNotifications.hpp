#pragma once
// Notifications as GNotification, sent through the application's D-Bus connection to the
// desktop's notification service (GIO picks org.gtk.Notifications or
// org.freedesktop.Notifications). A click or a button comes back as the application's action
// "notification-activated", which this object registers and which carries the target text.
// Linux asks no permission per application: the permission is always granted. Texts are plain:
// a body that would reach a server reading markup is escaped first.
#include "platform/Log.hpp"
#include "platform/NotificationSchedule.hpp"
#include "platform/Notifications.hpp"
#include "platform/Observable.hpp"

#include <gio/gio.h>

#include <optional>

namespace quorin {

class GioNotifications final : public Notifications {
  public:
    static constexpr const char* actionName = "notification-activated";

    // On the main thread. The application must be registered on a session bus for anything to
    // be shown; until then, posting fails.
    GioNotifications(GApplication* application, RunLoop& loop, const Clock& clock);
    ~GioNotifications() override;
    GioNotifications(const GioNotifications&) = delete;
    GioNotifications& operator=(const GioNotifications&) = delete;

    NotificationPermission permission() const override;
    Task<NotificationPermission> requestPermission() override;
    void post(Notification notification) override;
    std::vector<std::string> pending() const override;
    void cancelPending(const std::vector<std::string>& ids) override;
    void withdraw(const std::string& id) override;
    Subscription onActivate(ActivationHandler handler) override;

  private:
    static void onActivated(GSimpleAction*, GVariant* target, gpointer self);
    bool canShow() const;
    void show(const Notification& notification);
    // Whether the notification server reads bodies as markup, which page text must not be;
    // asked once.
    bool bodyIsMarkup();

    GApplication* application;
    GSimpleAction* action;
    const Clock& clock;
    Log log{"com.quorin.platform", "notifications"};
    NotificationSchedule schedule;
    // The target of the last activation; every activation notifies.
    Observable<std::string> activations;
    std::optional<bool> markup;
};

} // namespace quorin
