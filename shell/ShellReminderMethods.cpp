/*
 * Schedules and withdraws reminders for pages whose place has the mode "local". The required
 * options are checked before the place, so an incomplete reminder is an error even from a page
 * that would be refused. A refusal and a failed scheduling both reach the page as false.
 */
#include "shell/ShellReminderMethods.hpp"

#include "shell/ShellOptions.hpp"
#include "shell/ShellPlaces.hpp"

#include <exception>

namespace quorin::shellMethods {
namespace {

using json::Json;

bool fromLibrary(const ShellCall& call, ShellPlaces& places) {
    return places.modeOf(call.context.place) == "local";
}

} // namespace

Task<Json> notifySchedule(ShellCall call, LocalReminders& reminders, ShellPlaces& places) {
    auto id = optionString(call.options, "id");
    const auto at = optionDouble(call.options, "at");
    if (!id || !at) throw BridgeError("invalid_argument", "Not a reminder.");
    if (!fromLibrary(call, places)) co_return Json{{"value", false}};

    // The page counts in milliseconds and the reminder in seconds: 1700000000500 becomes
    // 1700000000.5. A missing title, body or path gets a default instead of failing the call.
    LocalReminder reminder{
        .id = std::move(*id),
        .at = std::chrono::duration<double>(*at / 1000.0),
        .title = optionString(call.options, "title").value_or("Reminder"),
        .body = optionString(call.options, "body").value_or(""),
        .path = optionString(call.options, "path").value_or("/tasks"),
    };
    bool scheduled = true;
    try {
        co_await reminders.schedule(std::move(reminder));
    } catch (const std::exception&) {
        // The page only learns that it did not work; it may ask again later.
        scheduled = false;
    }
    co_return Json{{"value", scheduled}};
}

Task<Json> notifyCancel(ShellCall call, LocalReminders& reminders, ShellPlaces& places) {
    if (fromLibrary(call, places)) reminders.cancel(optionString(call.options, "id").value_or(""));
    co_return Json::object();
}

} // namespace quorin::shellMethods
