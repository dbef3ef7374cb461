/*
 * Joins the lock logic to the application around it. The logic is made at first use; start() feeds
 * it session and activity events, and it calls back through show and hide, which move the covers
 * and tell the listeners. The flag up remembers the state even while there are no covers.
 */
#include "shell/lock/AppLock.hpp"

#include "shell/BridgeError.hpp"

namespace quorin::lock {

AppLock::AppLock(Parts parts) : parts(std::move(parts)) {}

LockLogic& AppLock::logic() {
    if (!policy) {
        // Runs before the logic is made, which is given the same file.
        migrateLockDefault(parts.defaults, parts.file);
        policy = std::make_unique<LockLogic>(LockLogic::Deps{
            .loop = parts.loop,
            .clock = parts.clock,
            .file = parts.file,
            .canPrompt = [this] { return parts.owner.canPrompt(); },
            .prompt = [this](std::string reason) { return parts.owner.confirm(std::move(reason)); },
            .show = [this] { show(); },
            .hide = [this] { hide(); },
        });
    }
    return *policy;
}

void AppLock::start() {
    auto& policy = logic();
    // The handlers refer to the logic object itself, which stays in place because logic() makes it
    // only once.
    sessionEvents = parts.session.subscribe([&policy](SessionEvent event) {
        if (event == SessionEvent::willSleep || event == SessionEvent::sessionResigned ||
            event == SessionEvent::screenLocked)
            policy.lockNow();
    });
    resigned = parts.activity.onDidResignActive([&policy] { policy.noteAway(); });
    became = parts.activity.onDidBecomeActive([&policy] { policy.noteBack(); });
}

void AppLock::useCovers(LockCovers* given) {
    covers = given;
    // Covers handed over while the lock is showing go up at once.
    if (covers && up) covers->putUp();
}

json::Json AppLock::lockState() {
    return logic().state();
}

Task<json::Json> AppLock::setLock(std::optional<json::Json> lock, std::optional<json::Json> lockAfter) {
    std::optional<LockError> refused;
    try {
        co_return co_await logic().update(std::move(lock), std::move(lockAfter));
    } catch (const LockError& error) {
        // The refusal reaches the caller as a BridgeError with the same code and text; other
        // exceptions pass unchanged.
        refused = error;
    }
    throw BridgeError(refused->code, refused->what());
}

void AppLock::unlock() {
    logic().unlock();
}

void AppLock::show() {
    up = true;
    if (covers) covers->putUp();
    for (const auto& told : coversChanged)
        told();
}

void AppLock::hide() {
    up = false;
    if (covers) covers->takeDown();
    for (const auto& told : coversChanged)
        told();
}

} // namespace quorin::lock
