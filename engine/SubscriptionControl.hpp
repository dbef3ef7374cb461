#pragma once
// What a store asks of the client that feeds it, by subscription id. Stores hold it weakly, so a
// store that outlives its client asks nothing. Main thread only.
#include "engine/contract/ContractTypes.hpp"

#include <string>

namespace quorin {

class SubscriptionControl {
  public:
    virtual ~SubscriptionControl() = default;

    // Ends the subscription; an unknown id does nothing.
    virtual void unwatch(const std::string& sub) = 0;
    // Stops and restarts the engine's updates while the subscription stays registered.
    virtual void pause(const std::string& sub) = 0;
    virtual void resume(const std::string& sub) = 0;
    // The list rows the subscription covers from now on.
    virtual void setWindow(const std::string& sub, const contract::ListWindow& window) = 0;
};

} // namespace quorin
