#pragma once
// How one client reaches its engine: the transport's handlers, the handshake with its protocol
// and contract check, the observable state, the callers waiting for readiness, and reconnecting
// with back-off when the page goes away. Main thread only; its tasks and the transport's
// handlers hold it through the weak handle its owner attaches.
#include "engine/EngineEnvironment.hpp"
#include "engine/EngineFailure.hpp"
#include "engine/EngineRequests.hpp"
#include "engine/EngineTransport.hpp"
#include "engine/contract/ContractCatalog.hpp"

#include "platform/Awaitables.hpp"
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class EngineConnection {
  public:
    enum class StateKind { mismatch, idle, connecting, ready, waiting, disconnected };
    struct State {
        StateKind kind = StateKind::idle;
        // Only a mismatch carries one.
        std::string message;

        static State of(StateKind kind) { return State{kind, {}}; }
        friend bool operator==(const State&, const State&) = default;
    };

    static constexpr std::chrono::nanoseconds firstBackOff = std::chrono::milliseconds(150);
    static constexpr std::chrono::nanoseconds longestBackOff = std::chrono::seconds(10);

    // What the connection tells its owner, on the main thread: every pushed batch once started;
    // readiness, before the waiting callers resume; the page gone, before it reconnects.
    std::function<void(std::string bytes)> onBatch;
    std::function<void()> onReady;
    std::function<void()> onPageGone;

    // The requests and the wait limit must outlive the connection; the limit is read as each
    // wait starts.
    EngineConnection(EngineEnvironment environment, std::shared_ptr<EngineTransport> transport,
                     contract::AppInfo app, EngineRequests& requests,
                     const std::chrono::nanoseconds& readyWait);
    // The connect task is told, so that its pauses end early.
    ~EngineConnection();
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    // The handle its tasks and handlers hold; given once, before it starts.
    void attach(std::weak_ptr<EngineConnection> self);

    const Observable<State>& state() const { return state_; }
    const Observable<std::optional<contract::HelloValue>>& hello() const { return hello_; }
    const Observable<std::optional<std::string>>& contractWarning() const { return contractWarning_; }

    // Starts an idle connection: installs the transport's handlers and connects.
    void start();
    // Stops connecting and fails every caller waiting for readiness with pageGone.
    void stop();
    // Returns once ready; fails with notReady after readyWait, with transport in a mismatch,
    // with pageGone when stopped and with protocolMismatch from the handshake. Its caller keeps
    // the connection alive.
    Task<void> whenReady();
    // The engine announced that it is ready: unless the connection already is, it greets the
    // engine again at once.
    void reconnectUnlessReady();

  private:
    struct Waiter {
        std::uint64_t id;
        ReplyOnce<void> resume;
    };

    void connect(std::chrono::nanoseconds delay);
    static Task<void> connectLoop(std::weak_ptr<EngineConnection> weak, RunLoop& loop, const Clock& clock,
                                  std::chrono::nanoseconds delay, CancelToken token);
    // True when trying can stop: a hello reply arrived or the task was cancelled.
    Task<bool> handshake(CancelToken token);
    void becomeReady();
    void pageLifecycle(PageLifecycle event);
    void failWaiters(const EngineFailure& failure);

    RunLoop& loop;
    const Clock& clock;
    std::shared_ptr<EngineTransport> transport;
    contract::AppInfo app;
    EngineRequests& requests;
    const std::chrono::nanoseconds& readyWait;
    std::weak_ptr<EngineConnection> self;
    Observable<State> state_{State::of(StateKind::idle)};
    Observable<std::optional<contract::HelloValue>> hello_;
    Observable<std::optional<std::string>> contractWarning_;
    std::vector<Waiter> readyWaiters;
    std::uint64_t lastWaiter = 0;
    std::optional<CancelToken> connectTask;
};

} // namespace quorin
