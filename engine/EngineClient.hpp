#pragma once
// The client of one place's engine. It reaches the engine through a transport, greets it
// (protocol and contract check), sends requests with ids from one counter and a time limit,
// keeps value and list stores current from pushed batches, hands events to every listener,
// and reconnects with back-off when the page goes away. Main thread only; every task it
// starts holds it weakly, and a caller suspended in one of its operations keeps it alive.
#include "engine/EngineEventStream.hpp"
#include "engine/EngineFailure.hpp"
#include "engine/EngineTransport.hpp"
#include "engine/InboundItem.hpp"
#include "engine/InboundPipeline.hpp"
#include "engine/LaunchSnapshotStore.hpp"
#include "engine/ListStore.hpp"
#include "engine/OutgoingMessage.hpp"
#include "engine/SubscriptionSpec.hpp"
#include "engine/ValueStore.hpp"
#include "engine/contract/ContractCatalog.hpp"

#include "platform/Awaitables.hpp"
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WorkQueue.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace quorin {

class EngineClient : public std::enable_shared_from_this<EngineClient> {
  public:
    enum class StateKind { mismatch, idle, connecting, ready, waiting, disconnected };
    struct State {
        StateKind kind = StateKind::idle;
        // Only a mismatch carries one.
        std::string message;

        static State of(StateKind kind) { return State{kind, {}}; }
        friend bool operator==(const State&, const State&) = default;
    };

    // What the client runs on. All three must outlive the client and every store it made; the
    // decode queue decodes replies and batches off the main thread.
    struct Environment {
        RunLoop& loop;
        const Clock& clock;
        WorkQueue& decodeQueue;
    };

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

    static constexpr std::chrono::nanoseconds defaultTimeout = std::chrono::seconds(10);
    static constexpr std::chrono::nanoseconds defaultReadyWait = std::chrono::seconds(5);
    static constexpr std::chrono::nanoseconds defaultWindowCoalescing = std::chrono::milliseconds(50);
    static constexpr std::chrono::nanoseconds firstBackOff = std::chrono::milliseconds(150);
    static constexpr std::chrono::nanoseconds longestBackOff = std::chrono::seconds(10);

    // An idle client; it contacts nothing until it starts.
    static std::shared_ptr<EngineClient> create(std::shared_ptr<EngineTransport> transport, std::string place,
                                                contract::AppInfo app, Environment environment);
    ~EngineClient();
    EngineClient(const EngineClient&) = delete;
    EngineClient& operator=(const EngineClient&) = delete;

    const Observable<State>& state() const { return state_; }
    const Observable<std::optional<contract::HelloValue>>& hello() const { return hello_; }
    const Observable<std::optional<std::string>>& contractWarning() const { return contractWarning_; }
    const std::string& place() const { return place_; }
    std::size_t subscriptionCount() const { return entries.size(); }

    // Settable by the owner; each counts for what starts afterwards.
    std::chrono::nanoseconds timeout = defaultTimeout;
    std::chrono::nanoseconds readyWait = defaultReadyWait;
    std::chrono::nanoseconds windowCoalescing = defaultWindowCoalescing;
    // Seeds subscriptions made with a snapshot key, and keeps their last values; none by
    // default. Subscriptions made before it is set keep none.
    std::shared_ptr<LaunchSnapshotStore> snapshot;

    // Starts an idle client: installs the transport's handlers and connects.
    void start();
    // Stops connecting and fails every caller waiting for readiness with pageGone.
    void stop();
    // Returns once the client is ready; fails with notReady after readyWait, with transport in
    // a mismatch, with pageGone when stopped and with protocolMismatch from the handshake.
    Task<void> whenReady();

    template <contract::EngineViewSpec S> Task<typename S::Value> query(S spec) {
        auto self = shared_from_this();
        co_await whenReady();
        auto message =
            request(OutgoingKind::query, 'q', std::string(S::name), AnyArgs::of(spec.args), place_);
        co_return co_await send<typename S::Value>(std::move(message));
    }
    template <contract::EngineListSpec S>
    Task<RowDiff<typename S::Row>> queryList(S spec, std::optional<contract::ListWindow> window = {}) {
        auto self = shared_from_this();
        co_await whenReady();
        auto message =
            request(OutgoingKind::query, 'q', std::string(S::name), AnyArgs::of(spec.args), place_);
        message.window = window;
        co_return co_await send<RowDiff<typename S::Row>>(std::move(message));
    }
    // While the engine shows a gate, "gate.act" and "toast.action" go out at once.
    template <contract::EngineCommandSpec S> Task<typename S::Result> command(S spec) {
        auto self = shared_from_this();
        if (!isGateExempt(S::name)) co_await whenReady();
        auto message =
            request(OutgoingKind::command, 'c', std::string(S::name), AnyArgs::of(spec.args), place_);
        co_return co_await send<typename S::Result>(std::move(message));
    }
    template <contract::EngineEditorSpec S> Task<typename S::Result> editor(S spec) {
        auto self = shared_from_this();
        co_await whenReady();
        auto message =
            request(OutgoingKind::editor, 'e', std::string(S::name), AnyArgs::of(spec.args), std::nullopt);
        co_return co_await send<typename S::Result>(std::move(message));
    }

    // Sends one request and reads its reply as T (not at all for Ignored).
    template <class T> Task<T> send(OutgoingMessage message) {
        auto self = shared_from_this();
        auto text = message.jsonText();
        auto label = message.label();
        auto bytes = co_await exchange(std::move(text), label);
        if constexpr (std::is_same_v<T, Ignored>) {
            co_return Ignored{};
        } else {
            auto decode = [queue = &decodeQueue, bytes = std::move(bytes),
                           label](ReplyOnce<T> reply) mutable {
                queue->post([reply, bytes = std::move(bytes), label = std::move(label)] {
                    try {
                        reply(readReply<T>(bytes, label));
                    } catch (...) {
                        reply.fail(std::current_exception());
                    }
                });
            };
            co_return co_await awaitReply<T>(loop, decode);
        }
    }

    // A store of the view's value, watched as soon as the engine is ready; with a snapshot key
    // it starts from the launch snapshot's value and writes every accepted value back.
    template <contract::EngineViewSpec S>
    std::shared_ptr<ValueStore<typename S::Value>> watch(S spec,
                                                         std::optional<std::string> snapshotKey = {}) {
        using Value = typename S::Value;
        auto sub = nextId('v');
        SubscriptionSpec subscription{std::string(S::name), AnyArgs::of(spec.args), false,
                                      PayloadDecoder::value<Value>()};
        auto binding = snapshotKey ? snapshot : nullptr;
        auto seed = binding ? seedFrom<Value>(*binding, *snapshotKey) : std::nullopt;
        auto store =
            std::make_shared<ValueStore<Value>>(sub, subscription, weak_from_this(), loop, clock, seed);
        std::weak_ptr<ValueStore<Value>> weak = store;
        Entry entry{subscription, std::nullopt, false, {}, {}, {}};
        entry.apply = [weak, binding, key = snapshotKey.value_or("")](
                          std::int64_t rev, const std::optional<UpdatePayload>& payload, bool stale,
                          const std::optional<contract::EngineError>& error) {
            auto held = weak.lock();
            if (!held) return true;
            if (!held->apply(rev, payload, stale, error)) return false;
            if (binding && held->value().current()) keep(*binding, key, *held->value().current());
            return true;
        };
        addMarks(entry, weak);
        addEntry(sub, std::move(entry));
        return store;
    }

    // A store of one list's window; without a window, the first 2 x overscan rows. With a
    // snapshot key it starts from the stored first rows and writes them back after each change
    // while the window starts at the top.
    template <contract::EngineListSpec S>
    std::shared_ptr<ListStore<typename S::Row>> watchList(S spec, std::optional<contract::ListWindow> window,
                                                          ListWindowing windowing,
                                                          std::optional<std::string> snapshotKey = {}) {
        using Row = typename S::Row;
        auto sub = nextId('l');
        SubscriptionSpec subscription{std::string(S::name), AnyArgs::of(spec.args), true,
                                      PayloadDecoder::diff<Row>()};
        auto first = window.value_or(firstWindow(windowing));
        auto binding = snapshotKey ? snapshot : nullptr;
        auto seed = binding ? seedFrom<ListSnapshot<Row>>(*binding, *snapshotKey) : std::nullopt;
        auto store = std::make_shared<ListStore<Row>>(sub, subscription, weak_from_this(), loop, clock, first,
                                                      windowing, seed);
        std::weak_ptr<ListStore<Row>> weak = store;
        Entry entry{subscription, first, false, {}, {}, {}};
        entry.apply = [weak, binding, key = snapshotKey.value_or("")](
                          std::int64_t rev, const std::optional<UpdatePayload>& payload, bool stale,
                          const std::optional<contract::EngineError>& error) {
            auto held = weak.lock();
            if (!held) return true;
            if (!held->apply(rev, payload, stale, error)) return false;
            if (binding) {
                if (auto top = held->state().current().snapshot(ListSnapshot<Row>::defaultLimit))
                    keep(*binding, key, *top);
            }
            return true;
        };
        addMarks(entry, weak);
        addEntry(sub, std::move(entry));
        return store;
    }

    // A new listener of every event pushed from now on.
    std::unique_ptr<EngineEventStream> events();

    // For the stores.
    void unwatch(const std::string& sub);
    void pause(const std::string& sub);
    void resume(const std::string& sub);
    void setWindow(const std::string& sub, const contract::ListWindow& window);

    // For the inbound pipeline: the items of one or more batches, in arrival order.
    void applyBatch(std::vector<InboundItem>& items);

  private:
    EngineClient(std::shared_ptr<EngineTransport> transport, std::string place, contract::AppInfo app,
                 Environment environment);

    // A stored value that no longer decodes is no seed.
    template <class T>
    static std::optional<T> seedFrom(const LaunchSnapshotStore& store, const std::string& key) {
        auto stored = store.value(key);
        if (!stored) return std::nullopt;
        try {
            return contract::fromJSON<T>(*stored);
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

    template <class Store> static void addMarks(Entry& entry, std::weak_ptr<Store> weak) {
        entry.markDisconnected = [weak] {
            if (auto held = weak.lock()) held->markDisconnected();
        };
        entry.markPaused = [weak] {
            if (auto held = weak.lock()) held->markPaused();
        };
    }

    std::string nextId(char letter);
    OutgoingMessage request(OutgoingKind kind, char letter, std::string name, AnyArgs args,
                            std::optional<std::string> place);
    bool isGateExempt(std::string_view commandName) const;
    static contract::ListWindow firstWindow(const ListWindowing& windowing);
    void addEntry(const std::string& sub, Entry entry);
    void setDecoders(std::function<void(SubscriptionDecoders&)> change);

    // The reply bytes of one request: the first of reply, transport failure and time limit.
    Task<std::string> exchange(std::string text, std::string label);

    void connect(std::chrono::nanoseconds delay);
    static Task<void> connectLoop(std::weak_ptr<EngineClient> weak, RunLoop& loop, const Clock& clock,
                                  std::chrono::nanoseconds delay, CancelToken token);
    // True when trying can stop: a hello reply arrived or the task was cancelled.
    Task<bool> handshake(CancelToken token);
    void becomeReady();
    void pageLifecycle(PageLifecycle event);
    void failWaiters(const EngineFailure& failure);

    void rewatch(const std::string& sub, const Entry& entry);
    void sendUnwatch(const std::string& sub);
    void sendWindow(const std::string& sub, const contract::ListWindow& window);
    void scheduleWindowFlush();
    void flushWindows();
    void sendIgnored(OutgoingMessage message);

    struct Waiter {
        std::uint64_t id;
        ReplyOnce<void> resume;
    };

    RunLoop& loop;
    const Clock& clock;
    WorkQueue& decodeQueue;
    Observable<State> state_{State::of(StateKind::idle)};
    Observable<std::optional<contract::HelloValue>> hello_;
    Observable<std::optional<std::string>> contractWarning_;
    std::string place_;
    std::shared_ptr<EngineTransport> transport;
    contract::AppInfo app;
    std::uint64_t counter = 0;
    std::map<std::string, Entry> entries;
    // Shared with the batches in flight; replaced, never changed, when a subscription comes or goes.
    std::shared_ptr<const SubscriptionDecoders> decoders = std::make_shared<SubscriptionDecoders>();
    std::map<std::uint64_t, std::shared_ptr<EngineEventFeed>> listeners;
    std::uint64_t lastListener = 0;
    std::vector<Waiter> readyWaiters;
    std::uint64_t lastWaiter = 0;
    std::optional<CancelToken> connectTask;
    std::map<std::string, contract::ListWindow> pendingWindows;
    bool windowFlush = false;
    std::shared_ptr<InboundPipeline> pipeline;
};

} // namespace quorin
