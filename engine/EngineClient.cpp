#include "engine/EngineClient.hpp"

#include "engine/ContinuousSleep.hpp"
#include "engine/EngineLog.hpp"
#include "engine/EngineTexts.hpp"

#include <algorithm>

namespace quorin {

namespace {

using contract::EngineContract::protocolVersion;
using contract::EngineContract::revision;
using contract::EngineContract::schemaHash;

// Runs the transport call of one request and settles its reply; the time limit is the other
// contender, and the first to settle wins.
Task<void> callTransport(std::shared_ptr<EngineTransport> transport, std::string text,
                         ReplyOnce<std::string> reply, RunLoop& loop, RunLoop::TimerId limit) {
    try {
        auto bytes = co_await transport->call(std::move(text));
        reply(std::move(bytes));
    } catch (...) {
        reply.fail(std::current_exception());
    }
    loop.cancel(limit);
}

// A request whose reply nobody reads: its outcome, failure included, is dropped.
Task<void> sendAndForget(std::weak_ptr<EngineClient> weak, OutgoingMessage message) {
    auto client = weak.lock();
    if (!client) co_return;
    try {
        co_await client->send<Ignored>(std::move(message));
    } catch (...) {
    }
}

// Watches a subscription; an engine that refuses the watch hands its error to the store.
Task<void>
watchTask(std::weak_ptr<EngineClient> weak, std::string sub, OutgoingMessage message,
          std::function<void(EngineClient&, const std::string&, const contract::EngineError&)> refused) {
    std::optional<contract::EngineError> error;
    {
        auto client = weak.lock();
        if (!client) co_return;
        try {
            co_await client->send<contract::WatchValue>(std::move(message));
        } catch (const EngineFailure& failure) {
            if (failure.engineError()) error = *failure.engineError();
        } catch (...) {
        }
    }
    if (!error) co_return;
    if (auto client = weak.lock()) refused(*client, sub, *error);
}

Task<void> readyTimeout(std::weak_ptr<EngineClient> weak, RunLoop& loop, const Clock& clock,
                        std::chrono::nanoseconds delay, CancelToken token,
                        std::function<void(EngineClient&)> expire) {
    co_await pauseContinuous(loop, clock, delay, token);
    if (token.isCancelled()) co_return;
    if (auto client = weak.lock()) expire(*client);
}

Task<void> windowFlushLater(std::weak_ptr<EngineClient> weak, RunLoop& loop, const Clock& clock,
                            std::chrono::nanoseconds delay, std::function<void(EngineClient&)> flush) {
    co_await pauseContinuous(loop, clock, delay, CancelToken());
    if (auto client = weak.lock()) flush(*client);
}

} // namespace

std::shared_ptr<EngineClient> EngineClient::create(std::shared_ptr<EngineTransport> transport,
                                                   std::string place, contract::AppInfo app,
                                                   Environment environment) {
    return std::shared_ptr<EngineClient>(
        new EngineClient(std::move(transport), std::move(place), std::move(app), environment));
}

EngineClient::EngineClient(std::shared_ptr<EngineTransport> transport, std::string place,
                           contract::AppInfo app, Environment environment)
    : loop(environment.loop), clock(environment.clock), decodeQueue(environment.decodeQueue),
      place_(std::move(place)), transport(std::move(transport)), app(std::move(app)),
      pipeline(std::make_shared<InboundPipeline>(loop, decodeQueue, engineBridgeLog())) {}

EngineClient::~EngineClient() {
    // Tasks hold the client weakly and end on their own; the connect task is told now so that
    // its pauses end early.
    if (connectTask) connectTask->cancel();
}

std::string EngineClient::nextId(char letter) {
    return letter + std::to_string(++counter);
}

OutgoingMessage EngineClient::request(OutgoingKind kind, char letter, std::string name, AnyArgs args,
                                      std::optional<std::string> place) {
    OutgoingMessage message;
    message.id = nextId(letter);
    message.kind = kind;
    message.place = std::move(place);
    message.name = std::move(name);
    message.args = std::move(args);
    return message;
}

bool EngineClient::isGateExempt(std::string_view commandName) const {
    return state_.current().kind == StateKind::waiting &&
           (commandName == "gate.act" || commandName == "toast.action");
}

contract::ListWindow EngineClient::firstWindow(const ListWindowing& windowing) {
    std::int64_t count = 0;
    if (__builtin_mul_overflow(windowing.overscan, std::int64_t{2}, &count))
        count = contract::EngineContract::maxWindowRows;
    return contract::ListWindow{0,
                                std::clamp<std::int64_t>(count, 0, contract::EngineContract::maxWindowRows)};
}

// Lifecycle and readiness

void EngineClient::start() {
    if (state_.current().kind != StateKind::idle) return;
    pipeline->setApply([weak = weak_from_this()](std::vector<InboundItem>& items) {
        if (auto client = weak.lock()) client->applyBatch(items);
    });
    transport->onBatch = [weak = weak_from_this()](std::string bytes) {
        if (auto client = weak.lock()) client->pipeline->push(std::move(bytes), client->decoders);
    };
    transport->onLifecycle = [weak = weak_from_this()](PageLifecycle event) {
        if (auto client = weak.lock()) client->pageLifecycle(event);
    };
    connect(std::chrono::nanoseconds::zero());
}

void EngineClient::stop() {
    if (connectTask) connectTask->cancel();
    connectTask.reset();
    failWaiters(EngineFailure::pageGone());
}

void EngineClient::failWaiters(const EngineFailure& failure) {
    auto waiters = std::exchange(readyWaiters, {});
    for (auto& waiter : waiters)
        waiter.resume.fail(std::make_exception_ptr(failure));
}

Task<void> EngineClient::whenReady() {
    auto self = shared_from_this();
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
    const auto id = ++lastWaiter;
    CancelToken timeoutToken;
    auto expire = [id](EngineClient& client) {
        auto found = std::find_if(client.readyWaiters.begin(), client.readyWaiters.end(),
                                  [id](const Waiter& waiter) { return waiter.id == id; });
        if (found == client.readyWaiters.end()) return;
        auto waiter = std::move(*found);
        client.readyWaiters.erase(found);
        waiter.resume.fail(std::make_exception_ptr(EngineFailure::notReady()));
    };
    spawn(loop, readyTimeout(weak_from_this(), loop, clock, readyWait, timeoutToken, expire));
    auto wait = [this, id](ReplyOnce<void> resume) { readyWaiters.push_back(Waiter{id, std::move(resume)}); };
    try {
        co_await awaitReply<void>(loop, wait);
    } catch (...) {
        timeoutToken.cancel();
        throw;
    }
    timeoutToken.cancel();
}

void EngineClient::connect(std::chrono::nanoseconds delay) {
    if (connectTask) connectTask->cancel();
    if (state_.current().kind != StateKind::disconnected) state_.set(State::of(StateKind::connecting));
    connectTask = CancelToken();
    spawn(loop, connectLoop(weak_from_this(), loop, clock, delay, *connectTask));
}

Task<void> EngineClient::connectLoop(std::weak_ptr<EngineClient> weak, RunLoop& loop, const Clock& clock,
                                     std::chrono::nanoseconds delay, CancelToken token) {
    if (delay > delay.zero()) co_await pauseContinuous(loop, clock, delay, token);
    auto backOff = firstBackOff;
    for (;;) {
        if (token.isCancelled()) co_return;
        {
            auto client = weak.lock();
            if (!client) co_return;
            if (co_await client->handshake(token)) co_return;
        }
        co_await pauseContinuous(loop, clock, backOff, token);
        backOff = std::min(backOff * 2, longestBackOff);
    }
}

Task<bool> EngineClient::handshake(CancelToken token) {
    auto self = shared_from_this();
    OutgoingMessage message;
    message.id = nextId('h');
    message.kind = OutgoingKind::hello;
    message.app = app;
    message.app->protocol = protocolVersion;
    message.app->schemaHash = std::string(schemaHash);
    std::optional<contract::HelloValue> reply;
    try {
        reply = co_await send<contract::HelloValue>(std::move(message));
    } catch (...) {
    }
    if (!reply) {
        if (token.isCancelled()) co_return true;
        auto kind = state_.current().kind;
        if (kind != StateKind::disconnected) state_.set(State::of(StateKind::connecting));
        co_return false;
    }
    if (token.isCancelled()) co_return true;
    hello_.set(reply);

    if (reply->protocol != protocolVersion) {
        auto text = std::string(engine_texts::mismatchStart) + std::to_string(protocolVersion) +
                    std::string(engine_texts::mismatchEngine) + std::to_string(reply->protocol) +
                    std::string(engine_texts::mismatchEnd);
        state_.set(State{StateKind::mismatch, text});
        engineBridgeLog().error({"protocol mismatch: app ", Log::Public(protocolVersion), ", engine ",
                                 Log::Public(reply->protocol)});
        failWaiters(EngineFailure::protocolMismatch(protocolVersion, reply->protocol));
        co_return true;
    }

    std::optional<std::string> warning;
    if (reply->schemaHash != schemaHash) {
        warning = std::string(engine_texts::warningStart) + reply->schemaHash +
                  std::string(engine_texts::warningRevision) + std::to_string(reply->revision) +
                  std::string(engine_texts::warningBuild) + std::string(schemaHash) +
                  std::string(engine_texts::warningRevision) + std::to_string(revision) +
                  std::string(engine_texts::warningEnd);
    }
    contractWarning_.set(warning);
    if (warning) engineBridgeLog().error({Log::Public(*warning)});

    if (reply->ready)
        becomeReady();
    else
        state_.set(State::of(StateKind::waiting));
    co_return true;
}

void EngineClient::becomeReady() {
    state_.set(State::of(StateKind::ready));
    for (const auto& [sub, entry] : entries) {
        if (!entry.paused) rewatch(sub, entry);
    }
    auto waiters = std::exchange(readyWaiters, {});
    for (auto& waiter : waiters)
        waiter.resume();
}

void EngineClient::pageLifecycle(PageLifecycle event) {
    state_.set(State::of(StateKind::disconnected));
    hello_.set(std::nullopt);
    for (auto& [sub, entry] : entries) {
        if (!entry.paused) entry.markDisconnected();
    }
    connect(event == PageLifecycle::reloading ? std::chrono::milliseconds(100)
                                              : std::chrono::milliseconds(300));
}

Task<std::string> EngineClient::exchange(std::string text, std::string label) {
    auto start = [this, text = std::move(text),
                  label = std::move(label)](ReplyOnce<std::string> reply) mutable {
        auto limit = loop.postAfter(
            timeout, [reply, label] { reply.fail(std::make_exception_ptr(EngineFailure::timeout(label))); });
        spawn(loop, callTransport(transport, std::move(text), reply, loop, limit));
    };
    co_return co_await awaitReply<std::string>(loop, start);
}

// Subscriptions

void EngineClient::setDecoders(std::function<void(SubscriptionDecoders&)> change) {
    auto next = std::make_shared<SubscriptionDecoders>(*decoders);
    change(*next);
    decoders = std::move(next);
}

void EngineClient::addEntry(const std::string& sub, Entry entry) {
    setDecoders([&](SubscriptionDecoders& all) { all.bySub.insert_or_assign(sub, entry.spec.decoder); });
    auto [at, inserted] = entries.insert_or_assign(sub, std::move(entry));
    if (state_.current().kind == StateKind::idle) start();
    if (state_.current().kind == StateKind::ready) rewatch(sub, at->second);
}

void EngineClient::rewatch(const std::string& sub, const Entry& entry) {
    OutgoingMessage message;
    message.id = nextId('w');
    message.kind = OutgoingKind::watch;
    message.sub = sub;
    message.place = place_;
    message.name = entry.spec.name;
    message.args = entry.spec.args;
    message.window = entry.window;
    auto refused = [](EngineClient& client, const std::string& id, const contract::EngineError& error) {
        auto found = client.entries.find(id);
        if (found != client.entries.end()) found->second.apply(1, std::nullopt, false, error);
    };
    spawn(loop, watchTask(weak_from_this(), sub, std::move(message), refused));
}

void EngineClient::sendIgnored(OutgoingMessage message) {
    spawn(loop, sendAndForget(weak_from_this(), std::move(message)));
}

void EngineClient::sendUnwatch(const std::string& sub) {
    OutgoingMessage message;
    message.id = nextId('u');
    message.kind = OutgoingKind::unwatch;
    message.sub = sub;
    sendIgnored(std::move(message));
}

void EngineClient::unwatch(const std::string& sub) {
    if (entries.erase(sub) == 0) return;
    setDecoders([&](SubscriptionDecoders& all) { all.bySub.erase(sub); });
    if (state_.current().kind == StateKind::ready) sendUnwatch(sub);
}

void EngineClient::pause(const std::string& sub) {
    auto found = entries.find(sub);
    if (found == entries.end() || found->second.paused) return;
    found->second.paused = true;
    found->second.markPaused();
    if (state_.current().kind == StateKind::ready) sendUnwatch(sub);
}

void EngineClient::resume(const std::string& sub) {
    auto found = entries.find(sub);
    if (found == entries.end() || !found->second.paused) return;
    found->second.paused = false;
    if (state_.current().kind == StateKind::ready) rewatch(sub, found->second);
}

void EngineClient::setWindow(const std::string& sub, const contract::ListWindow& window) {
    auto found = entries.find(sub);
    if (found == entries.end()) return;
    found->second.window = window;
    if (state_.current().kind != StateKind::ready || found->second.paused) return;
    if (windowFlush) {
        pendingWindows.insert_or_assign(sub, window);
        return;
    }
    sendWindow(sub, window);
    scheduleWindowFlush();
}

void EngineClient::sendWindow(const std::string& sub, const contract::ListWindow& window) {
    OutgoingMessage message;
    message.id = nextId('w');
    message.kind = OutgoingKind::window;
    message.sub = sub;
    message.window = window;
    sendIgnored(std::move(message));
}

void EngineClient::scheduleWindowFlush() {
    windowFlush = true;
    auto flush = [](EngineClient& client) { client.flushWindows(); };
    spawn(loop, windowFlushLater(weak_from_this(), loop, clock, windowCoalescing, flush));
}

void EngineClient::flushWindows() {
    windowFlush = false;
    // Ascending text order of the subscription ids, as the map keeps them.
    auto taken = std::exchange(pendingWindows, {});
    bool sent = false;
    for (const auto& [sub, window] : taken) {
        if (state_.current().kind != StateKind::ready) continue;
        auto found = entries.find(sub);
        if (found == entries.end() || found->second.paused || found->second.window != window) continue;
        sendWindow(sub, window);
        sent = true;
    }
    if (sent) scheduleWindowFlush();
}

// Events and pushed batches

std::unique_ptr<EngineEventStream> EngineClient::events() {
    auto id = ++lastListener;
    auto feed = std::make_shared<EngineEventFeed>();
    listeners.insert_or_assign(id, feed);
    auto onEnd = [weak = weak_from_this(), loop = &loop, id] {
        loop->post([weak, id] {
            if (auto client = weak.lock()) client->listeners.erase(id);
        });
    };
    return std::make_unique<EngineEventStream>(loop, std::move(feed), onEnd);
}

void EngineClient::applyBatch(std::vector<InboundItem>& items) {
    for (auto& item : items) {
        if (auto* update = std::get_if<UpdateItem>(&item)) {
            auto found = entries.find(update->sub);
            if (found == entries.end() || found->second.paused) continue;
            if (found->second.apply(update->rev, update->payload, update->stale, update->error)) continue;
            engineBridgeLog().info({"rev gap on ", Log::Public(update->sub), "; refetching"});
            found->second.markDisconnected();
            rewatch(found->first, found->second);
        } else if (auto* event = std::get_if<contract::EngineEvent>(&item)) {
            if (event->kind() == contract::EngineEvent::Case::engineReady &&
                state_.current().kind != StateKind::ready)
                connect(std::chrono::nanoseconds::zero());
            for (auto& [id, feed] : listeners)
                feed->yield(*event);
        }
    }
}

} // namespace quorin
