/*
 * Turns a click's target text back into fields and acts on them. respond either switches the page
 * to the note's place and path, or builds a command from the button's action and hands it to
 * deliver, which picks the page to receive it, if need be after opening a main window.
 */
#include "shell/notifications/NotificationResponses.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/notifications/PageNotifications.hpp"
#include "shell/places/PlaceIds.hpp"

#include <algorithm>

namespace quorin {
namespace {

using json::Json;

// A value that is not a string counts as missing.
std::optional<std::string> stringIn(const Json& info, const char* key) {
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

Json userInfo(const std::string& target) {
    // Parses without exceptions: broken text yields a value that is not an object and so becomes
    // an empty one. With no action in it, respond then treats the click as a plain open.
    auto parsed = Json::parse(target, nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

void send(const QuorinWebView& view, const Json& command) {
    view.events()->emit(std::string(desktopPlugin), "command", command);
}

} // namespace

// `parts` is declared before `clicks` and so is ready when the subscription is made; the parameter
// has been moved from by then, hence this->parts. The handler holds `this`, so the object must not
// move while subscribed.
NotificationResponses::NotificationResponses(Parts parts)
    : parts(std::move(parts)),
      clicks(this->parts.notifications.onActivate([this](const std::string& target) { respond(target); })) {}

void NotificationResponses::respond(const std::string& target) {
    const auto info = userInfo(target);
    const auto action = stringIn(info, "action").value_or("");
    const auto path = stringIn(info, "path");
    const auto kind = stringIn(info, "kind").value_or("");
    auto place = stringIn(info, "place");
    if (kind == localReminderKind && !place) place = std::string(places::libraryPlace);

    // The target of the notification itself carries no action, so an empty one means a click
    // outside the buttons.
    if (action.empty() || action == "open" || action == "reply") {
        parts.chrome.switchPlaceInPage(path, place);
        if (parts.activate) parts.activate();
        return;
    }
    Json command{{"type", "notification"},
                 {"action", action},
                 {"id", stringIn(info, "id").value_or("")},
                 {"kind", kind}};
    if (path) command["path"] = *path;
    if (const auto thread = stringIn(info, "commentThread"); thread && !thread->empty())
        command["thread"] = *thread;
    deliver(command, place);
}

void NotificationResponses::deliver(const Json& command, const std::optional<std::string>& place) {
    std::vector<std::shared_ptr<QuorinWebView>> candidates;
    for (const auto& view : parts.windows.views())
        if (view->loaded() && view->role() != ViewRole::quickAdd && (!place || view->place == place))
            candidates.push_back(view);
    if (!candidates.empty()) {
        const auto main =
            std::ranges::find_if(candidates, [](const auto& view) { return view->role() == ViewRole::main; });
        send(main != candidates.end() ? **main : *candidates.front(), command);
        return;
    }
    // With no loaded page of the place, showing the main window helps only if it is on that place;
    // otherwise the command would reach the wrong place's page.
    if (place && parts.windows.currentPlace() != place) return;
    parts.windows.showMain();
    const auto front = parts.windows.frontMain();
    if (!front || !front->view()) return;
    if (front->view()->loaded()) {
        send(*front->view(), command);
        return;
    }
    // The lambda holds its own copy of the command, since it may run after this call has returned.
    parts.chrome.whenLoaded(front->view(),
                            [command](const std::shared_ptr<QuorinWebView>& view) { send(*view, command); });
}

} // namespace quorin
