#pragma once
// The live subscriptions of one client: their entries and payload decoders, the watch, window
// and unwatch requests (window changes coalesced), pushed batches routed to the stores with the
// revision check, and the launch snapshot that seeds stores and keeps their last values. Main
// thread only; its tasks hold it through the weak handle its owner attaches, and its stores
// hold that handle as their SubscriptionControl.
#include "engine/EngineConnection.hpp"
#include "engine/EngineEnvironment.hpp"
#include "engine/EngineRequests.hpp"
#include "engine/InboundItem.hpp"
#include "engine/InboundPipeline.hpp"
#include "engine/LaunchSnapshotStore.hpp"
#include "engine/ListSnapshotDirect.hpp"
#include "engine/SubscriptionControl.hpp"
#include "engine/SubscriptionSpec.hpp"
#include "engine/contract/ContractCatalog.hpp"

#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin {

class EngineSubscriptions final : public SubscriptionControl {
  public:
    // One live subscription.
    struct Entry {
        SubscriptionSpec spec;
        std::optional<contract::ListWindow> window;
        bool paused = false;
        // False when the update's revision does not follow the store's last one; true, doing
        // nothing, when the store is gone.
        std::function<bool(std::int64_t rev, const std::optional<UpdatePayload>& payload, bool stale,
                           const std::optional<contract::EngineError>& error)>
            apply;
        std::function<void()> markDisconnected;
        std::function<void()> markPaused;
    };

    // Where the events of pushed batches go, in arrival order among the updates.
    std::function<void(const contract::EngineEvent& event)> onEvent;

    // The requests, the connection and both settings must outlive the subscriptions; the
    // settings are read when a window period or a subscription starts.
    EngineSubscriptions(EngineEnvironment environment, std::string place, EngineRequests& requests,
                        EngineConnection& connection, const std::chrono::nanoseconds& windowCoalescing,
                        const std::shared_ptr<LaunchSnapshotStore>& snapshot);
    EngineSubscriptions(const EngineSubscriptions&) = delete;
    EngineSubscriptions& operator=(const EngineSubscriptions&) = delete;

    // The handle its tasks, its pipeline and its stores hold; given once, before the first
    // subscription.
    void attach(std::weak_ptr<EngineSubscriptions> self);

    // Registers a subscription and makes its store from its id, its `SubscriptionSpec`, this control, the
    // loop, the clock, storeArgs and its seed; value and list subscriptions differ only in the store and the
    // decoder of its `SubscriptionSpec`. With a snapshot key and a launch snapshot, the store starts from the
    // stored value and every accepted value is written back. Watched at once when ready; otherwise once the
    // connection is.
    template <class Store, class... StoreArgs>
    std::shared_ptr<Store> add(SubscriptionSpec spec, std::optional<contract::ListWindow> window,
                               std::optional<std::string> snapshotKey, StoreArgs&&... storeArgs) {
        auto sub = requests.nextId(spec.isList ? 'l' : 'v');
        auto binding = snapshotKey ? snapshot : nullptr;
        auto seed = binding ? seedFrom<typename Store::Seed>(*binding, *snapshotKey) : std::nullopt;
        auto store = std::make_shared<Store>(sub, spec, std::weak_ptr<SubscriptionControl>(self), loop, clock,
                                             std::forward<StoreArgs>(storeArgs)..., seed);
        std::weak_ptr<Store> weak = store;
        Entry entry{std::move(spec), window, false, {}, {}, {}};
        entry.apply = [weak, binding, key = snapshotKey.value_or("")](
                          std::int64_t rev, const std::optional<UpdatePayload>& payload, bool stale,
                          const std::optional<contract::EngineError>& error) {
            auto held = weak.lock();
            if (!held) return true;
            if (!held->apply(rev, payload, stale, error)) return false;
            if (binding) {
                if (const auto& kept = held->launchSnapshot()) keep(*binding, key, *kept);
            }
            return true;
        };
        entry.markDisconnected = [weak] {
            if (auto held = weak.lock()) held->markDisconnected();
        };
        entry.markPaused = [weak] {
            if (auto held = weak.lock()) held->markPaused();
        };
        addEntry(sub, std::move(entry));
        return store;
    }

    std::size_t count() const { return entries.size(); }

    void unwatch(const std::string& sub) override;
    void pause(const std::string& sub) override;
    void resume(const std::string& sub) override;
    void setWindow(const std::string& sub, const contract::ListWindow& window) override;

    // Watches every active subscription again: the connection has just become ready.
    void watchAll();
    // The page went away: every active store shows it.
    void markDisconnected();
    // The bytes of one pushed batch, decoded off the main thread with the decoders of this moment.
    void receive(std::string bytes);
    // The items of one or more batches, in arrival order.
    void applyBatch(std::vector<InboundItem>& items);

  private:
    // A stored value that no longer decodes is no seed.
    template <class T>
    static std::optional<T> seedFrom(const LaunchSnapshotStore& store, const std::string& key) {
        auto stored = store.text(key);
        if (!stored) return std::nullopt;
        try {
            return contract::decodeDirect<T>(*stored);
        } catch (const contract::DecodeError&) {
            return std::nullopt;
        }
    }
    // A value that cannot be encoded (a number that is not finite) is not kept.
    template <class T> static void keep(LaunchSnapshotStore& store, const std::string& key, const T& value) {
        try {
            store.set(contract::toJSON(value), key);
        } catch (const contract::EncodeError&) {
        }
    }

    bool ready() const;
    void addEntry(const std::string& sub, Entry entry);
    void setDecoders(std::function<void(SubscriptionDecoders&)> change);
    void rewatch(const std::string& sub, const Entry& entry);
    void sendUnwatch(const std::string& sub);
    void sendWindow(const std::string& sub, const contract::ListWindow& window);
    void scheduleWindowFlush();
    void flushWindows();
    void sendIgnored(OutgoingMessage message);

    // Watches a subscription; an engine that refuses the watch hands its error to the store.
    static Task<void> watchTask(std::weak_ptr<EngineSubscriptions> weak, std::string sub,
                                OutgoingMessage message);
    // A request whose reply nobody reads: its outcome, failure included, is dropped.
    static Task<void> sendAndForget(std::weak_ptr<EngineSubscriptions> weak, OutgoingMessage message);

    RunLoop& loop;
    const Clock& clock;
    std::string place;
    EngineRequests& requests;
    EngineConnection& connection;
    const std::chrono::nanoseconds& windowCoalescing;
    const std::shared_ptr<LaunchSnapshotStore>& snapshot;
    std::weak_ptr<EngineSubscriptions> self;
    std::map<std::string, Entry> entries;
    // Shared with the batches in flight; replaced, never changed, when a subscription comes or goes.
    std::shared_ptr<const SubscriptionDecoders> decoders = std::make_shared<SubscriptionDecoders>();
    std::map<std::string, contract::ListWindow> pendingWindows;
    bool windowFlush = false;
    std::shared_ptr<InboundPipeline> pipeline;
};

} // namespace quorin
