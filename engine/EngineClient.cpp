/*
 * Wires the connection, requests and subscriptions of one engine together and fans events out to
 * listeners. Batches pass from the connection into the subscriptions, whose events come back to
 * deliver and go on to the listener feeds. The handles must be attached before the client starts,
 * because the connection's tasks and transport handlers copy its handle.
 */
#include "engine/EngineClient.hpp"

#include <algorithm>

namespace quorin {

std::shared_ptr<EngineClient> EngineClient::create(std::shared_ptr<EngineTransport> transport,
                                                   std::string place, contract::AppInfo app,
                                                   Environment environment) {
    // The constructor is private, so make_shared cannot call it, and the handles can be made only
    // once a shared_ptr owns the client.
    auto client = std::shared_ptr<EngineClient>(
        new EngineClient(std::move(transport), std::move(place), std::move(app), environment));
    // The parts' handles share the client's life: a task that holds one holds the whole client.
    client->connection.attach(std::shared_ptr<EngineConnection>(client, &client->connection));
    client->subscriptions.attach(std::shared_ptr<EngineSubscriptions>(client, &client->subscriptions));
    return client;
}

// Declaration order in the class matters here: requests copies the transport before connection
// moves it away, and subscriptions refers to both.
EngineClient::EngineClient(std::shared_ptr<EngineTransport> transport, std::string place,
                           contract::AppInfo app, Environment environment)
    : loop(environment.loop), place_(std::move(place)), requests(environment, transport, timeout),
      connection(environment, std::move(transport), std::move(app), requests, readyWait),
      subscriptions(environment, place_, requests, connection, windowCoalescing, snapshot) {
    connection.onBatch = [this](std::string bytes) { subscriptions.receive(std::move(bytes)); };
    connection.onReady = [this] { subscriptions.watchAll(); };
    connection.onPageGone = [this] { subscriptions.markDisconnected(); };
    subscriptions.onEvent = [this](const contract::EngineEvent& event) { deliver(event); };
}

OutgoingMessage EngineClient::request(OutgoingKind kind, char letter, std::string name, AnyArgs args,
                                      std::optional<std::string> place) {
    auto message = requests.message(kind, letter);
    message.place = std::move(place);
    message.name = std::move(name);
    message.args = std::move(args);
    return message;
}

bool EngineClient::isGateExempt(std::string_view commandName) const {
    return state().current().kind == StateKind::waiting &&
           (commandName == "gate.act" || commandName == "toast.action");
}

contract::ListWindow EngineClient::firstWindow(const ListWindowing& windowing) {
    // An overscan of 20 asks for 40 rows from the top, within the contract's limit. A negative one
    // gives no rows, and a product too large for 64 bits takes the limit.
    std::int64_t count = 0;
    if (__builtin_mul_overflow(windowing.overscan, std::int64_t{2}, &count))
        count = contract::EngineContract::maxWindowRows;
    return contract::ListWindow{0,
                                std::clamp<std::int64_t>(count, 0, contract::EngineContract::maxWindowRows)};
}

void EngineClient::start() {
    connection.start();
}

void EngineClient::stop() {
    connection.stop();
}

Task<void> EngineClient::whenReady() {
    // Held in the coroutine frame, so the client outlives the wait.
    auto self = shared_from_this();
    co_await connection.whenReady();
}

std::unique_ptr<EngineEventStream> EngineClient::events() {
    auto id = ++lastListener;
    auto feed = std::make_shared<EngineEventFeed>();
    listeners.insert_or_assign(id, feed);
    // The removal is posted, so a stream that ends while deliver walks the map does not erase an
    // entry under it.
    auto onEnd = [weak = weak_from_this(), loop = &loop, id] {
        loop->post([weak, id] {
            if (auto client = weak.lock()) client->listeners.erase(id);
        });
    };
    return std::make_unique<EngineEventStream>(loop, std::move(feed), onEnd);
}

void EngineClient::deliver(const contract::EngineEvent& event) {
    // A handshake answered "not ready" ends the connect loop, so this event is what prompts the
    // next greeting.
    if (event.kind() == contract::EngineEvent::Case::engineReady) connection.reconnectUnlessReady();
    for (auto& [id, feed] : listeners)
        feed->yield(event);
}

} // namespace quorin
