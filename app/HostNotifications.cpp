// The host's notifications: what the page's ones need of the program, and what a click does.
#include "app/Host.hpp"

namespace quorin {

void Host::wireNotifications() {
    desktopServices.isActive = [this] { return appActivity.isActive(); };
    desktopServices.savedPlaces = [this] { return savedPlaces->loadState(); };
    notificationResponses = std::make_unique<NotificationResponses>(
        NotificationResponses::Parts{*notifications, *windows, *pageChrome, desktopState.activate});
}

} // namespace quorin
