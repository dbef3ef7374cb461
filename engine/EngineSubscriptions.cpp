/*
 * Keeps one entry per subscription id and turns changes to it into watch, unwatch and window
 * messages. Adding, pausing, resuming, resizing or ending one sends a message only while the
 * connection is ready; otherwise just the entry changes, and watchAll later watches every entry
 * that is not paused. Pushed bytes go the other way: receive() gives them to the pipeline with the
 * current decoders, and applyBatch routes the decoded items to entries and onEvent. attach() has
 * to come first, since the spawned tasks do nothing without the weak handle it stores.
 */
#include "engine/EngineSubscriptions.hpp"

#include "engine/EngineFailure.hpp"
#include "engine/EngineLog.hpp"
#include "platform/ContinuousSleep.hpp"

namespace quorin {

namespace {

Task<void> windowFlushLater(std::weak_ptr<EngineSubscriptions> weak, RunLoop& loop, const Clock& clock,
                            std::chrono::nanoseconds delay, std::function<void(EngineSubscriptions&)> flush) {
    co_await pauseContinuous(loop, clock, delay, CancelToken());
    // The pause holds no strong handle, so a pending flush does not keep the subscriptions alive
    // and is dropped if they have gone.
    if (auto subscriptions = weak.lock()) flush(*subscriptions);
}

} // namespace

EngineSubscriptions::EngineSubscriptions(EngineEnvironment environment, std::string place,
                                         EngineRequests& requests, EngineConnection& connection,
                                         const std::chrono::nanoseconds& windowCoalescing,
                                         const std::shared_ptr<LaunchSnapshotStore>& snapshot)
    : loop(environment.loop), clock(environment.clock), place(std::move(place)), requests(requests),
      connection(connection), windowCoalescing(windowCoalescing), snapshot(snapshot),
      pipeline(
          std::make_shared<InboundPipeline>(environment.loop, environment.decodeQueue, engineBridgeLog())) {}

void EngineSubscriptions::attach(std::weak_ptr<EngineSubscriptions> handle) {
    self = std::move(handle);
    // Weak, because this object owns the pipeline and a strong handle in its callback would form a
    // cycle.
    pipeline->setApply([weak = self](std::vector<InboundItem>& items) {
        if (auto subscriptions = weak.lock()) subscriptions->applyBatch(items);
    });
}

bool EngineSubscriptions::ready() const {
    return connection.state().current().kind == EngineConnection::StateKind::ready;
}

void EngineSubscriptions::setDecoders(std::function<void(SubscriptionDecoders&)> change) {
    // Changes a copy and swaps it in, so the table receive() has already handed over with a batch
    // is not altered while that batch is decoded off the main thread.
    auto next = std::make_shared<SubscriptionDecoders>(*decoders);
    change(*next);
    decoders = std::move(next);
}

void EngineSubscriptions::addEntry(const std::string& sub, Entry entry) {
    // The decoder is read before the entry is moved from on the next line, and is in place before
    // the watch that brings the first update.
    setDecoders([&](SubscriptionDecoders& all) { all.bySub.insert_or_assign(sub, entry.spec.decoder); });
    auto [at, inserted] = entries.insert_or_assign(sub, std::move(entry));
    if (connection.state().current().kind == EngineConnection::StateKind::idle) connection.start();
    if (ready()) rewatch(sub, at->second);
}

Task<void> EngineSubscriptions::watchTask(std::weak_ptr<EngineSubscriptions> weak, std::string sub,
                                          OutgoingMessage message) {
    std::optional<contract::EngineError> error;
    {
        // Held across the send, because whoever awaits a send must keep the requests alive; the
        // block releases it afterwards.
        auto subscriptions = weak.lock();
        if (!subscriptions) co_return;
        try {
            co_await subscriptions->requests.send<contract::WatchValue>(std::move(message));
        } catch (const EngineFailure& failure) {
            // Only an error the engine itself reported reaches the entry. A timeout or transport
            // failure ends the task silently.
            if (failure.engineError()) error = *failure.engineError();
        } catch (...) {
        }
    }
    if (!error) co_return;
    auto subscriptions = weak.lock();
    if (!subscriptions) co_return;
    // Looked up afresh, since the entry may have been removed during the wait. Revision 1 is used
    // because EngineStore::acceptRevision takes it whatever came before.
    auto found = subscriptions->entries.find(sub);
    if (found != subscriptions->entries.end()) found->second.apply(1, std::nullopt, false, *error);
}

Task<void> EngineSubscriptions::sendAndForget(std::weak_ptr<EngineSubscriptions> weak,
                                              OutgoingMessage message) {
    auto subscriptions = weak.lock();
    if (!subscriptions) co_return;
    try {
        co_await subscriptions->requests.send<Ignored>(std::move(message));
    } catch (...) {
    }
}

void EngineSubscriptions::rewatch(const std::string& sub, const Entry& entry) {
    auto message = requests.message(OutgoingKind::watch, 'w');
    message.sub = sub;
    message.place = place;
    message.name = entry.spec.name;
    message.args = entry.spec.args;
    message.window = entry.window;
    spawn(loop, watchTask(self, sub, std::move(message)));
}

void EngineSubscriptions::sendIgnored(OutgoingMessage message) {
    spawn(loop, sendAndForget(self, std::move(message)));
}

void EngineSubscriptions::sendUnwatch(const std::string& sub) {
    auto message = requests.message(OutgoingKind::unwatch, 'u');
    message.sub = sub;
    sendIgnored(std::move(message));
}

void EngineSubscriptions::unwatch(const std::string& sub) {
    // Erased first, so updates still on their way find no entry and applyBatch drops them.
    if (entries.erase(sub) == 0) return;
    setDecoders([&](SubscriptionDecoders& all) { all.bySub.erase(sub); });
    if (ready()) sendUnwatch(sub);
}

void EngineSubscriptions::pause(const std::string& sub) {
    auto found = entries.find(sub);
    if (found == entries.end() || found->second.paused) return;
    // Set even when not ready, so that watchAll skips the entry. The entry keeps its spec and
    // window, from which resume() builds the new watch.
    found->second.paused = true;
    found->second.markPaused();
    if (ready()) sendUnwatch(sub);
}

void EngineSubscriptions::resume(const std::string& sub) {
    auto found = entries.find(sub);
    if (found == entries.end() || !found->second.paused) return;
    found->second.paused = false;
    if (ready()) rewatch(sub, found->second);
}

void EngineSubscriptions::setWindow(const std::string& sub, const contract::ListWindow& window) {
    auto found = entries.find(sub);
    if (found == entries.end()) return;
    // Stored before the checks below, because a paused or unconnected entry sends this window with
    // its next watch.
    found->second.window = window;
    if (!ready() || found->second.paused) return;
    if (windowFlush) {
        // Only the latest window per subscription is kept during an interval. If A, B and C arrive
        // in quick succession, A goes out at once, C replaces B here, and the flush sends C.
        pendingWindows.insert_or_assign(sub, window);
        return;
    }
    sendWindow(sub, window);
    scheduleWindowFlush();
}

void EngineSubscriptions::sendWindow(const std::string& sub, const contract::ListWindow& window) {
    auto message = requests.message(OutgoingKind::window, 'w');
    message.sub = sub;
    message.window = window;
    sendIgnored(std::move(message));
}

void EngineSubscriptions::scheduleWindowFlush() {
    windowFlush = true;
    auto flush = [](EngineSubscriptions& subscriptions) { subscriptions.flushWindows(); };
    spawn(loop, windowFlushLater(self, loop, clock, windowCoalescing, flush));
}

void EngineSubscriptions::flushWindows() {
    windowFlush = false;
    // Ascending text order of the subscription ids, as the map keeps them.
    auto taken = std::exchange(pendingWindows, {});
    bool sent = false;
    for (const auto& [sub, window] : taken) {
        if (!ready()) continue;
        auto found = entries.find(sub);
        // A window set while paused or not ready updates the entry but not the pending map, so a
        // pending window that differs from the entry's is outdated and skipped.
        if (found == entries.end() || found->second.paused || found->second.window != window) continue;
        sendWindow(sub, window);
        sent = true;
    }
    // Another interval starts only if something was sent. After a quiet one, the next change goes
    // out immediately.
    if (sent) scheduleWindowFlush();
}

void EngineSubscriptions::watchAll() {
    for (const auto& [sub, entry] : entries) {
        if (!entry.paused) rewatch(sub, entry);
    }
}

void EngineSubscriptions::markDisconnected() {
    for (auto& [sub, entry] : entries) {
        if (!entry.paused) entry.markDisconnected();
    }
}

void EngineSubscriptions::receive(std::string bytes) {
    pipeline->push(std::move(bytes), decoders);
}

void EngineSubscriptions::applyBatch(std::vector<InboundItem>& items) {
    for (auto& item : items) {
        if (auto* update = std::get_if<UpdateItem>(&item)) {
            auto found = entries.find(update->sub);
            if (found == entries.end() || found->second.paused) continue;
            // A refused revision, say 6 after 4, means an update was missed. The entry is marked
            // disconnected and watched anew instead of showing a state with a hole in it.
            if (found->second.apply(update->rev, update->payload, update->stale, update->error)) continue;
            engineBridgeLog().info({"rev gap on ", Log::Public(update->sub), "; refetching"});
            found->second.markDisconnected();
            rewatch(found->first, found->second);
        } else if (auto* event = std::get_if<contract::EngineEvent>(&item)) {
            if (onEvent) onEvent(*event);
        }
    }
}

} // namespace quorin
