/*
 * Each activity is a Token that records its begin when made and its end when destroyed, through
 * record, which updates the log and the count under one lock. Tokens refer to the guard, so it
 * must outlive them.
 */
#include "platform/testing/ScriptedActivityGuard.hpp"

namespace quorin {

class ScriptedActivityGuard::Token final : public Activity {
  public:
    Token(ScriptedActivityGuard& owner, std::string reason) : owner(owner), reason(std::move(reason)) {
        // The parameter was moved from, so the text comes from the member.
        owner.record("begin " + this->reason, +1);
    }
    ~Token() override { owner.record("end " + reason, -1); }

  private:
    ScriptedActivityGuard& owner;
    std::string reason;
};

std::unique_ptr<ActivityGuard::Activity> ScriptedActivityGuard::begin(std::string_view reason) {
    return std::make_unique<Token>(*this, std::string(reason));
}

void ScriptedActivityGuard::setHook(Hook newHook) {
    std::lock_guard lock(mutex);
    hook = std::move(newHook);
}

std::vector<std::string> ScriptedActivityGuard::events() const {
    std::lock_guard lock(mutex);
    return recorded;
}

std::size_t ScriptedActivityGuard::active() const {
    std::lock_guard lock(mutex);
    return running;
}

void ScriptedActivityGuard::record(std::string event, int change) {
    Hook current;
    {
        std::lock_guard lock(mutex);
        recorded.push_back(event);
        running = change > 0 ? running + 1 : running - 1;
        current = hook;
    }
    // Outside the lock, so a hook may call events() or active(), which already count this event.
    if (current) current(event);
}

} // namespace quorin
