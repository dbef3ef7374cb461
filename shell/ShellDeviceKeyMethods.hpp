#pragma once
// The device-key methods of the shell bridge. Each takes the process's one E2eeKeys besides
// the call; without it the call answers "unavailable". The keys' errors reach the page with
// their code and message unchanged.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"

#include <memory>

namespace quorin {
class E2eeKeys;
}

namespace quorin::shellMethods {

using DeviceKeyHandler = Task<json::Json> (*)(ShellCall call, std::shared_ptr<E2eeKeys> keys);

Task<json::Json> e2eeDeviceKeys(ShellCall call, std::shared_ptr<E2eeKeys> keys);
Task<json::Json> e2eeOpen(ShellCall call, std::shared_ptr<E2eeKeys> keys);
Task<json::Json> e2eeSign(ShellCall call, std::shared_ptr<E2eeKeys> keys);
Task<json::Json> e2eeReset(ShellCall call, std::shared_ptr<E2eeKeys> keys);
Task<json::Json> e2eeSettings(ShellCall call, std::shared_ptr<E2eeKeys> keys);
Task<json::Json> e2eeSetTouchId(ShellCall call, std::shared_ptr<E2eeKeys> keys);

} // namespace quorin::shellMethods
