/*
 * Greets the engine until it answers and keeps the connection state, the hello value and the
 * callers waiting for readiness. connect replaces the running connect loop; the loop repeats
 * handshake with growing pauses, and a ready reply leads to becomeReady, which resumes the
 * waiters. A page lifecycle event drops back to disconnected and connects anew. A cancelled token
 * marks a superseded loop, which must no longer touch the state.
 */
#include "engine/EngineConnection.hpp"

#include "engine/EngineLog.hpp"
#include "engine/EngineTexts.hpp"
#include "platform/ContinuousSleep.hpp"

#include <algorithm>

namespace quorin {

namespace {

using contract::EngineContract::protocolVersion;
using contract::EngineContract::revision;
using contract::EngineContract::schemaHash;

// Takes a weak handle, so a pending time limit does not keep the client alive. The token is tested
// after the pause because the wait may have ended meanwhile.
Task<void> readyTimeout(std::weak_ptr<EngineConnection> weak, RunLoop& loop, const Clock& clock,
                        std::chrono::nanoseconds delay, CancelToken token,
                        std::function<void(EngineConnection&)> expire) {
    co_await pauseContinuous(loop, clock, delay, token);
    if (token.isCancelled()) co_return;
    if (auto connection = weak.lock()) expire(*connection);
}

} // namespace

EngineConnection::EngineConnection(EngineEnvironment environment, std::shared_ptr<EngineTransport> transport,
                                   contract::AppInfo app, EngineRequests& requests,
                                   const std::chrono::nanoseconds& readyWait)
    : loop(environment.loop), clock(environment.clock), transport(std::move(transport)), app(std::move(app)),
      requests(requests), readyWait(readyWait) {}

EngineConnection::~EngineConnection() {
    if (connectTask) connectTask->cancel();
}

void EngineConnection::attach(std::weak_ptr<EngineConnection> handle) {
    self = std::move(handle);
}

void EngineConnection::start() {
    // Any state but idle means the handlers are already installed, so a second start does nothing.
    if (state_.current().kind != StateKind::idle) return;
    // The connection owns the transport, so a strong handle in its handlers would form a cycle and
    // neither would be freed.
    transport->onBatch = [weak = self](std::string bytes) {
        auto connection = weak.lock();
        if (connection && connection->onBatch) connection->onBatch(std::move(bytes));
    };
    transport->onLifecycle = [weak = self](PageLifecycle event) {
        if (auto connection = weak.lock()) connection->pageLifecycle(event);
    };
    connect(std::chrono::nanoseconds::zero());
}

void EngineConnection::stop() {
    if (connectTask) connectTask->cancel();
    connectTask.reset();
    failWaiters(EngineFailure::pageGone());
}

void EngineConnection::failWaiters(const EngineFailure& failure) {
    // The list is emptied before anyone is resumed: a caller that waits again at once joins the
    // new list, not the one being walked.
    auto waiters = std::exchange(readyWaiters, {});
    for (auto& waiter : waiters)
        waiter.resume.fail(std::make_exception_ptr(failure));
}

Task<void> EngineConnection::whenReady() {
    switch (state_.current().kind) {
    case StateKind::ready:
        co_return;
    case StateKind::mismatch:
        throw EngineFailure::transport(state_.current().message);
    case StateKind::idle:
        start();
        break;
    case StateKind::connecting:
    case StateKind::waiting:
    case StateKind::disconnected:
        break;
    }
    // The id finds this waiter again when the time limit expires, since positions in the list
    // shift as others leave.
    const auto id = ++lastWaiter;
    CancelToken timeoutToken;
    auto expire = [id](EngineConnection& connection) {
        auto& waiters = connection.readyWaiters;
        auto found = std::find_if(waiters.begin(), waiters.end(),
                                  [id](const Waiter& waiter) { return waiter.id == id; });
        // Not in the list means the waiter was already resumed or failed, and a second answer must
        // not follow.
        if (found == waiters.end()) return;
        auto waiter = std::move(*found);
        waiters.erase(found);
        waiter.resume.fail(std::make_exception_ptr(EngineFailure::notReady()));
    };
    // readyWait is a reference to the client's setting and is read here, so a change affects later
    // calls only.
    spawn(loop, readyTimeout(self, loop, clock, readyWait, timeoutToken, expire));
    auto wait = [this, id](ReplyOnce<void> resume) { readyWaiters.push_back(Waiter{id, std::move(resume)}); };
    try {
        co_await awaitReply<void>(loop, wait);
    } catch (...) {
        timeoutToken.cancel();
        throw;
    }
    timeoutToken.cancel();
}

void EngineConnection::reconnectUnlessReady() {
    if (state_.current().kind != StateKind::ready) connect(std::chrono::nanoseconds::zero());
}

void EngineConnection::connect(std::chrono::nanoseconds delay) {
    if (connectTask) connectTask->cancel();
    // A disconnected state stays visible through the retries until the engine replies.
    if (state_.current().kind != StateKind::disconnected) state_.set(State::of(StateKind::connecting));
    // Each loop gets a fresh token, so cancelling the old loop leaves the new one running.
    connectTask = CancelToken();
    spawn(loop, connectLoop(self, loop, clock, delay, *connectTask));
}

Task<void> EngineConnection::connectLoop(std::weak_ptr<EngineConnection> weak, RunLoop& loop,
                                         const Clock& clock, std::chrono::nanoseconds delay,
                                         CancelToken token) {
    if (delay > delay.zero()) co_await pauseContinuous(loop, clock, delay, token);
    auto backOff = firstBackOff;
    for (;;) {
        if (token.isCancelled()) co_return;
        {
            // The strong handle lives only in this block. It is released before the pause, so a
            // loop that is backing off does not keep the client alive.
            auto connection = weak.lock();
            if (!connection) co_return;
            if (co_await connection->handshake(token)) co_return;
        }
        co_await pauseContinuous(loop, clock, backOff, token);
        // The pause doubles after each failure up to the limit: with a first pause of p, the loop
        // waits p, 2p, 4p and so on.
        backOff = std::min(backOff * 2, longestBackOff);
    }
}

// Returns whether the loop should end, not whether the engine is ready: true also for a mismatch,
// a waiting engine or a cancelled token. False asks for another try.
Task<bool> EngineConnection::handshake(CancelToken token) {
    auto message = requests.message(OutgoingKind::hello, 'h');
    message.app = app;
    message.app->protocol = protocolVersion;
    message.app->schemaHash = std::string(schemaHash);
    std::optional<contract::HelloValue> reply;
    try {
        // Any failure, a time-out included, leaves the reply empty and is handled below as one
        // missed try.
        reply = co_await requests.send<contract::HelloValue>(std::move(message));
    } catch (...) {
    }
    if (!reply) {
        if (token.isCancelled()) co_return true;
        auto kind = state_.current().kind;
        if (kind != StateKind::disconnected) state_.set(State::of(StateKind::connecting));
        co_return false;
    }
    // A reply can arrive after a newer loop has taken over; it is dropped before it changes
    // anything.
    if (token.isCancelled()) co_return true;
    hello_.set(reply);

    if (reply->protocol != protocolVersion) {
        auto text = std::string(engine_texts::mismatchStart) + std::to_string(protocolVersion) +
                    std::string(engine_texts::mismatchEngine) + std::to_string(reply->protocol) +
                    std::string(engine_texts::mismatchEnd);
        state_.set(State{StateKind::mismatch, text});
        engineBridgeLog().error({"protocol mismatch: app ", Log::Public(protocolVersion), ", engine ",
                                 Log::Public(reply->protocol)});
        // Current waiters get both version numbers; later calls to whenReady fail with the text
        // stored in the state.
        failWaiters(EngineFailure::protocolMismatch(protocolVersion, reply->protocol));
        co_return true;
    }

    std::optional<std::string> warning;
    // A differing schema hash only warns, and the handshake goes on; only the protocol number
    // decides a mismatch.
    if (reply->schemaHash != schemaHash) {
        warning = std::string(engine_texts::warningStart) + reply->schemaHash +
                  std::string(engine_texts::warningRevision) + std::to_string(reply->revision) +
                  std::string(engine_texts::warningBuild) + std::string(schemaHash) +
                  std::string(engine_texts::warningRevision) + std::to_string(revision) +
                  std::string(engine_texts::warningEnd);
    }
    // Set even when empty, which clears the warning of an earlier engine.
    contractWarning_.set(warning);
    if (warning) engineBridgeLog().error({Log::Public(*warning)});

    if (reply->ready)
        becomeReady();
    else
        state_.set(State::of(StateKind::waiting));
    co_return true;
}

void EngineConnection::becomeReady() {
    // The state comes first, so that whatever onReady or a resumed caller does already finds the
    // client ready. Subscriptions are told before the waiters.
    state_.set(State::of(StateKind::ready));
    if (onReady) onReady();
    auto waiters = std::exchange(readyWaiters, {});
    for (auto& waiter : waiters)
        waiter.resume();
}

void EngineConnection::pageLifecycle(PageLifecycle event) {
    // Must precede connect, which keeps a disconnected state but turns others into connecting. The
    // waiters stay listed, so the next successful handshake or their own time limit ends their
    // wait.
    state_.set(State::of(StateKind::disconnected));
    hello_.set(std::nullopt);
    if (onPageGone) onPageGone();
    connect(event == PageLifecycle::reloading ? std::chrono::milliseconds(100)
                                              : std::chrono::milliseconds(300));
}

} // namespace quorin
