#pragma once
// The page's app-lock calls: "lockGet" answers the lock's state, "lockSet" changes the settings
// with the options "lock" and "lockAfter" as they came.
#include "shell/ShellRouter.hpp"

namespace quorin::shellMethods {

Task<json::Json> lockGet(ShellCall call, lock::AppLock& appLock);
Task<json::Json> lockSet(ShellCall call, lock::AppLock& appLock);

} // namespace quorin::shellMethods
