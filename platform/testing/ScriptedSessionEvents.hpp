#pragma once
// Session events for tests: the test says what happened, and the subscribers hear it.
#include "platform/Observable.hpp"
#include "platform/SessionEvents.hpp"

namespace quorin {

class ScriptedSessionEvents final : public SessionEvents {
  public:
    Subscription subscribe(Handler handler) override { return events.subscribe(std::move(handler)); }

    void emit(SessionEvent event) { events.setAlways(event); }
    std::size_t subscriberCount() const { return events.observerCount(); }

  private:
    Observable<SessionEvent> events;
};

} // namespace quorin
