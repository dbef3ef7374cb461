#pragma once
// Whether this computer's network can be used, and word of each change to it.
#include "platform/Subscription.hpp"

#include <functional>

namespace quorin {

class NetworkMonitor {
  public:
    // The state after a change: true when the network can be used.
    using Handler = std::function<void(bool satisfied)>;

    virtual ~NetworkMonitor() = default;

    // On the main thread.
    virtual bool satisfied() const = 0;
    // On the main thread; the handler runs there on every change of the network (which need not
    // change whether it is satisfied) while the subscription lives.
    [[nodiscard]] virtual Subscription watch(Handler handler) = 0;
};

} // namespace quorin
