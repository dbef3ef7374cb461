#pragma once
// Held by a store: when it goes, the store's subscription ends (an unwatch from a main-thread
// task, while the client still exists).
#include "engine/SubscriptionControl.hpp"

#include "platform/RunLoop.hpp"

#include <memory>
#include <string>

namespace quorin {

class SubscriptionToken {
  public:
    SubscriptionToken(RunLoop& loop, std::string sub, std::weak_ptr<SubscriptionControl> control)
        : loop(loop), sub(std::move(sub)), control(std::move(control)) {}
    ~SubscriptionToken();
    SubscriptionToken(const SubscriptionToken&) = delete;
    SubscriptionToken& operator=(const SubscriptionToken&) = delete;

  private:
    RunLoop& loop;
    std::string sub;
    std::weak_ptr<SubscriptionControl> control;
};

} // namespace quorin
