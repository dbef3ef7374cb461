#pragma once
// A network monitor the test drives: it reports the changes it is told to, and counts watchers.
#include "platform/NetworkMonitor.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace quorin {

class ScriptedNetworkMonitor final : public NetworkMonitor {
  public:
    explicit ScriptedNetworkMonitor(bool satisfied = true);

    bool satisfied() const override { return state; }
    Subscription watch(Handler handler) override;

    // A change of the network, to every watcher, whether or not the state changes.
    void change(bool satisfied);
    std::size_t watching() const { return watchers->size(); }

  private:
    bool state;
    std::uint64_t lastId = 0;
    std::shared_ptr<std::map<std::uint64_t, Handler>> watchers =
        std::make_shared<std::map<std::uint64_t, Handler>>();
};

} // namespace quorin
