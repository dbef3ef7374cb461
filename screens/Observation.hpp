#pragma once
// Following observable state from models and tasks. An Observer re-runs its body whenever a
// value the body read last time changes; changes made in one turn of the main loop lead to one
// re-run on a later turn, never inside the change. nextChange waits for the next change of what
// its read function reads, or for cancellation, and is resumed exactly once either way.
#include "platform/Awaitables.hpp"
#include "platform/CancelToken.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include "ui/Observable.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace quorin {

class Observer {
  public:
    // Runs the body once at once.
    Observer(RunLoop& loop, std::function<void()> body);
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    // A change reported before the observer goes runs nothing.
    ~Observer();

    // No further run, even for a change already reported.
    void cancel();
    bool isActive() const { return state->active; }

  private:
    struct State : std::enable_shared_from_this<State> {
        State(RunLoop& loop, std::function<void()> body) : loop(loop), body(std::move(body)) {}
        void run();
        void changed();

        RunLoop& loop;
        std::function<void()> body;
        bool active = true;
        bool scheduled = false;
        ui::ReadSubscription reads;
    };
    std::shared_ptr<State> state;
};

// Returns after the first change of any value that `read` reads, when the token is cancelled
// (already or while waiting), or at once when it reads nothing observable. Never throws
// Cancelled.
Task<void> nextChange(RunLoop& loop, std::function<void()> read, CancelToken token = {});

// The same for one property of the platform's kind, such as an engine store's value: it returns
// after the property's next write, or on cancellation.
template <class T> Task<void> nextChange(RunLoop& loop, const Observable<T>& value, CancelToken token = {}) {
    std::optional<Subscription> written;
    auto start = [&written, &value](ReplyOnce<void> reply) {
        written.emplace(value.subscribe([reply](const T&) { reply(); }));
    };
    try {
        co_await awaitReply<void>(loop, start, token);
    } catch (const Cancelled&) {
    }
}

} // namespace quorin
