#pragma once
// What a click on one of our notifications does. The notification itself, "Open" and "Reply"
// open its note in its place and bring the program forward: this desktop takes no typed reply,
// so the page gets no text to send. Any other button goes to a page of the notification's place
// as the "command" event of type "notification"; the page carries it out. Main thread only.
#include "platform/Json.hpp"
#include "platform/Notifications.hpp"
#include "platform/Subscription.hpp"
#include "shell/PageChrome.hpp"
#include "shell/WindowManager.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

class NotificationResponses {
  public:
    struct Parts {
        Notifications& notifications;
        WindowManager& windows;
        PageChrome& chrome;
        // Brings the application to the front.
        std::function<void()> activate;
    };

    // Hears the notifications' clicks for as long as it lives.
    explicit NotificationResponses(Parts parts);

    // A click on a notification or one of its buttons, by the target it carried.
    void respond(const std::string& target);
    // Sends the command to a loaded page of the place, the main one first; else, when the place
    // is the current one or none is given, to the front main window's page once it has loaded
    // (opening one when there is none). An action for another place with no page is dropped.
    void deliver(const json::Json& command, const std::optional<std::string>& place);

  private:
    Parts parts;
    Subscription clicks;
};

} // namespace quorin
