#pragma once
// The client of one place's engine. It composes the connection (transport, handshake, readiness,
// back-off), the requests (ids from one counter, time limit, replies) and the subscriptions
// (stores kept current from pushed batches), and hands every pushed event to every listener.
// Main thread only; every task it starts holds it weakly, and a caller suspended in one of its
// operations keeps it alive.
#include "engine/EngineConnection.hpp"
#include "engine/EngineEnvironment.hpp"
#include "engine/EngineEventStream.hpp"
#include "engine/EngineRequests.hpp"
#include "engine/EngineSubscriptions.hpp"
#include "engine/EngineTransport.hpp"
#include "engine/LaunchSnapshotStore.hpp"
#include "engine/ListStore.hpp"
#include "engine/OutgoingMessage.hpp"
#include "engine/SubscriptionSpec.hpp"
#include "engine/ValueStore.hpp"
#include "engine/contract/ContractCatalog.hpp"

#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class EngineClient : public std::enable_shared_from_this<EngineClient> {
  public:
    using StateKind = EngineConnection::StateKind;
    using State = EngineConnection::State;
    using Environment = EngineEnvironment;

    static constexpr std::chrono::nanoseconds defaultTimeout = std::chrono::seconds(10);
    static constexpr std::chrono::nanoseconds defaultReadyWait = std::chrono::seconds(5);
    static constexpr std::chrono::nanoseconds defaultWindowCoalescing = std::chrono::milliseconds(50);

    // An idle client; it contacts nothing until it starts.
    static std::shared_ptr<EngineClient> create(std::shared_ptr<EngineTransport> transport, std::string place,
                                                contract::AppInfo app, Environment environment);
    EngineClient(const EngineClient&) = delete;
    EngineClient& operator=(const EngineClient&) = delete;

    const Observable<State>& state() const { return connection.state(); }
    const Observable<std::optional<contract::HelloValue>>& hello() const { return connection.hello(); }
    const Observable<std::optional<std::string>>& contractWarning() const {
        return connection.contractWarning();
    }
    const std::string& place() const { return place_; }
    std::size_t subscriptionCount() const { return subscriptions.count(); }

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
        co_await connection.whenReady();
        auto message =
            request(OutgoingKind::query, 'q', std::string(S::name), AnyArgs::of(spec.args), place_);
        co_return co_await requests.send<typename S::Value>(std::move(message));
    }
    template <contract::EngineListSpec S>
    Task<RowDiff<typename S::Row>> queryList(S spec, std::optional<contract::ListWindow> window = {}) {
        auto self = shared_from_this();
        co_await connection.whenReady();
        auto message =
            request(OutgoingKind::query, 'q', std::string(S::name), AnyArgs::of(spec.args), place_);
        message.window = window;
        co_return co_await requests.send<RowDiff<typename S::Row>>(std::move(message));
    }
    // While the engine shows a gate, "gate.act" and "toast.action" go out at once.
    template <contract::EngineCommandSpec S> Task<typename S::Result> command(S spec) {
        auto self = shared_from_this();
        if (!isGateExempt(S::name)) co_await connection.whenReady();
        auto message =
            request(OutgoingKind::command, 'c', std::string(S::name), AnyArgs::of(spec.args), place_);
        co_return co_await requests.send<typename S::Result>(std::move(message));
    }
    template <contract::EngineEditorSpec S> Task<typename S::Result> editor(S spec) {
        auto self = shared_from_this();
        co_await connection.whenReady();
        auto message =
            request(OutgoingKind::editor, 'e', std::string(S::name), AnyArgs::of(spec.args), std::nullopt);
        co_return co_await requests.send<typename S::Result>(std::move(message));
    }

    // Sends one request and reads its reply as T (not at all for Ignored).
    template <class T> Task<T> send(OutgoingMessage message) {
        auto self = shared_from_this();
        co_return co_await requests.send<T>(std::move(message));
    }

    // A store of the view's value, watched as soon as the engine is ready; with a snapshot key
    // it starts from the launch snapshot's value and writes every accepted value back.
    template <contract::EngineViewSpec S>
    std::shared_ptr<ValueStore<typename S::Value>> watch(S spec,
                                                         std::optional<std::string> snapshotKey = {}) {
        using Value = typename S::Value;
        SubscriptionSpec subscription{std::string(S::name), AnyArgs::of(spec.args), false,
                                      PayloadDecoder::value<Value>()};
        return subscriptions.add<ValueStore<Value>>(std::move(subscription), std::nullopt,
                                                    std::move(snapshotKey));
    }

    // A store of one list's window; without a window, the first 2 x overscan rows. With a
    // snapshot key it starts from the stored first rows and writes them back after each change
    // while the window starts at the top.
    template <contract::EngineListSpec S>
    std::shared_ptr<ListStore<typename S::Row>> watchList(S spec, std::optional<contract::ListWindow> window,
                                                          ListWindowing windowing,
                                                          std::optional<std::string> snapshotKey = {}) {
        using Row = typename S::Row;
        SubscriptionSpec subscription{std::string(S::name), AnyArgs::of(spec.args), true,
                                      PayloadDecoder::diff<Row>()};
        auto first = window.value_or(firstWindow(windowing));
        return subscriptions.add<ListStore<Row>>(std::move(subscription), first, std::move(snapshotKey),
                                                 first, windowing);
    }

    // A new listener of every event pushed from now on.
    std::unique_ptr<EngineEventStream> events();

  private:
    EngineClient(std::shared_ptr<EngineTransport> transport, std::string place, contract::AppInfo app,
                 Environment environment);

    OutgoingMessage request(OutgoingKind kind, char letter, std::string name, AnyArgs args,
                            std::optional<std::string> place);
    bool isGateExempt(std::string_view commandName) const;
    static contract::ListWindow firstWindow(const ListWindowing& windowing);
    // One pushed event: an engine that announces readiness is greeted again unless the client is
    // ready, and every listener gets the event.
    void deliver(const contract::EngineEvent& event);

    RunLoop& loop;
    std::string place_;
    EngineRequests requests;
    EngineConnection connection;
    EngineSubscriptions subscriptions;
    std::map<std::uint64_t, std::shared_ptr<EngineEventFeed>> listeners;
    std::uint64_t lastListener = 0;
};

} // namespace quorin
