#pragma once
// Whether the application is the one the user is working in, and notice when that changes.
#include "platform/Subscription.hpp"

#include <functional>

namespace quorin {

class AppActivity {
  public:
    using Handler = std::function<void()>;

    virtual ~AppActivity() = default;

    // From any thread.
    virtual bool isActive() const = 0;
    // Handlers run on the thread that reports the change (the main thread in the program), after
    // isActive already answers the new state. Subscribing and ending a subscription work from any
    // thread; a handler already on its way on another thread may still run once after the end.
    virtual Subscription onDidBecomeActive(Handler handler) = 0;
    virtual Subscription onDidResignActive(Handler handler) = 0;
};

} // namespace quorin
