#pragma once
// What the desktop session tells the application: the machine going to sleep and waking, the
// screen locking and unlocking, another session taking over the seat and this one coming back,
// and the system running short of memory. Each change is told once.
#include "platform/Subscription.hpp"

#include <functional>

namespace quorin {

enum class SessionEvent {
    willSleep,
    didWake,
    screenLocked,
    screenUnlocked,
    // A switch to another user: this session stopped being the one on the seat.
    sessionResigned,
    sessionResumed,
    memoryWarning,
    memoryCritical,
};

// Used on the main thread; handlers are told there.
class SessionEvents {
  public:
    using Handler = std::function<void(SessionEvent)>;

    virtual ~SessionEvents() = default;
    [[nodiscard]] virtual Subscription subscribe(Handler handler) = 0;
};

} // namespace quorin
