/*
 * Holds the revision, status and error state of one subscription and passes its requests on to the
 * client. Those requests go through a weak control, so once the client's side is gone they do
 * nothing.
 */
#include "engine/EngineStore.hpp"

namespace quorin {

EngineStore::EngineStore(std::string sub, SubscriptionSpec spec, std::weak_ptr<SubscriptionControl> control,
                         RunLoop& loop, const Clock& clock)
    : sub_(std::move(sub)), spec_(std::move(spec)), control(control),
      visibility(std::make_shared<VisibilityTimer>(
          loop, clock,
          [control, sub = sub_] {
              if (auto held = control.lock()) held->pause(sub);
          },
          [control, sub = sub_] {
              if (auto held = control.lock()) held->resume(sub);
          })),
      token(loop, sub_, control) {}

void EngineStore::cancel() {
    if (auto held = control.lock()) held->unwatch(sub_);
}

void EngineStore::markDisconnected() {
    status_.set(StoreStatus::disconnected);
    lastRev_ = 0;
}

void EngineStore::markPaused() {
    status_.set(StoreStatus::paused);
    lastRev_ = 0;
}

bool EngineStore::acceptRevision(std::int64_t rev) {
    std::int64_t next = 0;
    // With 4 as the last revision, 5 follows and 1 starts over, while 4 and 6 are refused. After a
    // reset to 0 only 1 passes. At the largest value the addition overflows, and again only 1
    // passes.
    bool follows = !__builtin_add_overflow(lastRev_, std::int64_t{1}, &next) && rev == next;
    if (rev != 1 && !follows) return false;
    lastRev_ = rev;
    return true;
}

void EngineStore::finishUpdate(bool stale, const std::optional<contract::EngineError>& error) {
    isStale_.set(stale);
    error_.set(error);
    // Set last, so whoever sees live finds the flag and the error already updated.
    status_.set(StoreStatus::live);
}

void EngineStore::requestWindow(const std::string& sub, const contract::ListWindow& window) {
    if (auto held = control.lock()) held->setWindow(sub, window);
}

} // namespace quorin
