/*
 * Passes the page's lock calls on to the AppLock, with the options unchecked.
 */
#include "shell/lock/LockMethods.hpp"

#include "shell/lock/AppLock.hpp"

namespace quorin::shellMethods {
namespace {

std::optional<json::Json> raw(const json::Json& options, const char* key) {
    // Options that are no object count as absent, so both settings keep their values. A null
    // option is passed on as a null value.
    if (!options.is_object()) return std::nullopt;
    const auto found = options.find(key);
    return found == options.end() ? std::nullopt : std::optional(*found);
}

} // namespace

Task<json::Json> lockGet(ShellCall, lock::AppLock& appLock) {
    co_return appLock.lockState();
}

Task<json::Json> lockSet(ShellCall call, lock::AppLock& appLock) {
    auto lock = raw(call.options, "lock");
    auto lockAfter = raw(call.options, "lockAfter");
    co_return co_await appLock.setLock(std::move(lock), std::move(lockAfter));
}

} // namespace quorin::shellMethods
