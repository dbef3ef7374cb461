/*
 * Keeps the lock as two flags beside the settings: engaged while the lock holds, prompting while a
 * question to the owner is open. lockNow sets the first, and the coroutine that unlock spawns
 * clears it after a confirmed answer. Both coroutines copy the alive pointer before they wait, to
 * learn afterwards whether the object still exists.
 */
#include "shell/lock/LockLogic.hpp"

#include <chrono>

namespace quorin::lock {

// The file is read through this->deps, because the parameter has been moved from by then; deps
// must stay declared before current.
LockLogic::LockLogic(Deps deps) : deps(std::move(deps)), current(readLockSettings(this->deps.file)) {
    // May call show before the constructor has returned.
    lockNow();
}

LockLogic::~LockLogic() {
    *alive = false;
}

json::Json LockLogic::state() const {
    const bool usable = deps.canPrompt();
    return {{"lock", current.lock && usable},
            {"lockAfter", current.lockAfter},
            {"method", usable ? "touchID" : "none"}};
}

Task<json::Json> LockLogic::update(std::optional<json::Json> lock, std::optional<json::Json> lockAfter) {
    LockSettings next = current;
    if (lockAfter && !lockAfter->is_null()) {
        const auto value = lockAfterValue(*lockAfter);
        if (!value) throw LockError("invalid_argument", "lockAfter is a number of seconds.");
        next.lockAfter = *value;
    }
    if (lock && !lock->is_null()) {
        if (!lock->is_boolean()) throw LockError("invalid_argument", "lock is true or false.");
        next.lock = lock->get<bool>();
    }
    // A change of lockAfter alone is saved without asking the owner.
    if (next.lock != current.lock) {
        if (!deps.canPrompt())
            throw LockError("unavailable", "This computer can't confirm it's you: no authentication agent "
                                           "or Quorin's polkit action is missing.");
        const auto alive = this->alive;
        const bool confirmed =
            co_await deps.prompt(next.lock ? "turn on the Quorin lock" : "turn off the Quorin lock");
        // The object went away during the dialog: no member may be touched from here on.
        if (!*alive) co_return json::Json::object();
        if (!confirmed) throw LockError("cancelled", "The system didn't confirm it's you.");
    }
    current.lock = next.lock;
    current.lockAfter = next.lockAfter;
    saveLockSettings(deps.file, current);
    co_return state();
}

void LockLogic::lockNow() {
    if (!current.lock) return;
    engaged = true;
    awaySince.reset();
    if (deps.show) deps.show();
}

void LockLogic::noteAway() {
    // Keeps the earliest time, so a repeated signal does not shorten the absence.
    if (!awaySince) awaySince = deps.clock.continuousNow();
}

void LockLogic::noteBack() {
    const auto since = std::exchange(awaySince, std::nullopt);
    if (current.lock && !engaged && since) {
        const std::chrono::duration<double> away = deps.clock.continuousNow() - *since;
        // With lockAfter 60, 59.5 seconds away do not lock and 60 do; with 0 any noted absence
        // does.
        if (away.count() >= static_cast<double>(current.lockAfter)) lockNow();
    }
    if (engaged) unlock();
}

void LockLogic::unlock() {
    if (!engaged || prompting) return;
    // Without a way to ask, the covers stay: losing the authenticator must not lift the lock.
    if (!deps.canPrompt()) return;
    prompting = true;
    spawn(deps.loop, ask());
}

Task<void> LockLogic::ask() {
    const auto alive = this->alive;
    bool confirmed = false;
    try {
        confirmed = co_await deps.prompt("unlock your notes");
    } catch (...) {
        // A prompt that throws counts as a refusal, and prompting is still cleared below; left
        // set, it would block every later unlock.
        confirmed = false;
    }
    if (!*alive) co_return;
    prompting = false;
    if (!confirmed || !engaged) co_return;
    engaged = false;
    if (deps.hide) deps.hide();
}

} // namespace quorin::lock
