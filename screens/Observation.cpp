/*
 * Runs code under a ReadTracker to learn which signals it read, then watches those signals. For an
 * Observer, a change leads to State::changed, which posts one run to the loop, and that run
 * gathers a fresh set of reads. nextChange tracks once and lets the first change end its wait.
 */
#include "screens/Observation.hpp"

#include "platform/Awaitables.hpp"

namespace quorin {

Observer::Observer(RunLoop& loop, std::function<void()> body)
    : state(std::make_shared<State>(loop, std::move(body))) {
    // Called here and not in State's constructor, because weak_from_this works only once a
    // shared_ptr owns the object.
    state->run();
}

Observer::~Observer() {
    cancel();
}

void Observer::cancel() {
    state->active = false;
    state->reads.clear();
}

void Observer::State::run() {
    std::vector<std::weak_ptr<ui::ChangeSignal>> read;
    {
        ui::ReadTracker tracker;
        body();
        read = tracker.takeReads();
    }
    // The body may have cancelled the observer, and watching now would bring back the reads that
    // cancel cleared.
    if (!active) return;
    reads.watch(std::move(read), [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->changed();
    });
}

void Observer::State::changed() {
    // One report per run: later changes before the re-run fold into it.
    reads.clear();
    if (scheduled || !active) return;
    scheduled = true;
    loop.post([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        self->scheduled = false;
        if (self->active) self->run();
    });
}

Task<void> nextChange(RunLoop& loop, std::function<void()> read, CancelToken token) {
    auto reads = std::make_shared<ui::ReadSubscription>();
    auto start = [&read, reads](ReplyOnce<void> reply) {
        std::vector<std::weak_ptr<ui::ChangeSignal>> signals;
        {
            ui::ReadTracker tracker;
            read();
            signals = tracker.takeReads();
        }
        // Nothing observable was read, so no change could ever end the wait.
        if (signals.empty()) {
            reply();
            return;
        }
        reads->watch(std::move(signals), [reply] { reply(); });
    };
    try {
        co_await awaitReply<void>(loop, start, token);
    } catch (const Cancelled&) {
    }
    // After a cancellation the watch is still in place and has to be dropped.
    reads->clear();
}

} // namespace quorin
