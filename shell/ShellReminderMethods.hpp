#pragma once
// The reminder methods of the shell bridge. Only pages of the library on this machine may
// schedule or withdraw its reminders; other pages get a refusal that changes nothing.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/reminders/LocalReminders.hpp"

namespace quorin {
class ShellPlaces;
}

namespace quorin::shellMethods {

// "id" and "at" (milliseconds since 1970) are needed: invalid_argument "Not a reminder." without
// them. Answers {"value": true} when the reminder is scheduled or skipped, {"value": false} when
// it failed or the page is not the library's.
Task<json::Json> notifySchedule(ShellCall call, LocalReminders& reminders, ShellPlaces& places);
// Answers {} in every case.
Task<json::Json> notifyCancel(ShellCall call, LocalReminders& reminders, ShellPlaces& places);

} // namespace quorin::shellMethods
