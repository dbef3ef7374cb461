#pragma once
// What value and list stores share: the subscription they belong to, the revision rule, the
// observed stale flag, error and status, visibility and the end of the subscription. Main
// thread only; a store reaches its client only through a weak SubscriptionControl and never
// keeps it alive.
#include "engine/StoreStatus.hpp"
#include "engine/SubscriptionControl.hpp"
#include "engine/SubscriptionSpec.hpp"
#include "engine/SubscriptionToken.hpp"
#include "engine/VisibilityTimer.hpp"
#include "engine/contract/ContractTypes.hpp"

#include "platform/Clock.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class EngineStore {
  public:
    EngineStore(const EngineStore&) = delete;
    EngineStore& operator=(const EngineStore&) = delete;
    virtual ~EngineStore() = default;

    const std::string& sub() const { return sub_; }
    const SubscriptionSpec& spec() const { return spec_; }
    const Observable<bool>& isStale() const { return isStale_; }
    const Observable<std::optional<contract::EngineError>>& error() const { return error_; }
    const Observable<StoreStatus>& status() const { return status_; }
    std::int64_t lastRev() const { return lastRev_; }

    // True while the store's screen shows; hidden for 60 seconds, the subscription pauses.
    void setVisible(bool visible) { visibility->setVisible(visible); }
    // Ends the subscription now.
    void cancel();

    // For the engine client.
    void markDisconnected();
    void markPaused();

  protected:
    EngineStore(std::string sub, SubscriptionSpec spec, std::weak_ptr<SubscriptionControl> control,
                RunLoop& loop, const Clock& clock);

    // Accepted when rev is 1 or follows the last accepted revision; then it is the last.
    bool acceptRevision(std::int64_t rev);
    void finishUpdate(bool stale, const std::optional<contract::EngineError>& error);
    void requestWindow(const std::string& sub, const contract::ListWindow& window);

  private:
    std::string sub_;
    SubscriptionSpec spec_;
    std::weak_ptr<SubscriptionControl> control;
    Observable<bool> isStale_{false};
    Observable<std::optional<contract::EngineError>> error_;
    Observable<StoreStatus> status_{StoreStatus::loading};
    std::int64_t lastRev_ = 0;
    std::shared_ptr<VisibilityTimer> visibility;
    SubscriptionToken token;
};

} // namespace quorin
