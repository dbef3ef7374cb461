#pragma once
// The live value of one watched engine view.
#include "engine/EngineStore.hpp"
#include "engine/InboundItem.hpp"

namespace quorin {

template <class Value> class ValueStore final : public EngineStore {
  public:
    // What a launch snapshot holds for it.
    using Seed = Value;

    ValueStore(std::string sub, SubscriptionSpec spec, std::weak_ptr<SubscriptionControl> control,
               RunLoop& loop, const Clock& clock, std::optional<Value> seed)
        : EngineStore(std::move(sub), std::move(spec), std::move(control), loop, clock),
          value_(std::move(seed)) {}

    // Every write notifies, equal or not.
    const Observable<std::optional<Value>>& value() const { return value_; }
    // What the launch snapshot keeps of it: the value, once there is one.
    const std::optional<Value>& launchSnapshot() const { return value_.current(); }

    // For the engine client: applies one pushed update; false when its revision does not follow.
    bool apply(std::int64_t rev, const std::optional<UpdatePayload>& payload, bool stale,
               const std::optional<contract::EngineError>& error) {
        if (!acceptRevision(rev)) return false;
        if (payload) {
            if (const auto* next = payload->template valueAs<Value>()) value_.setAlways(*next);
        }
        finishUpdate(stale, error);
        return true;
    }

  private:
    Observable<std::optional<Value>> value_;
};

} // namespace quorin
