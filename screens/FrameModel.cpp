/*
 * Runs the frame model's life from creation to stop. start opens the watched views, starts the
 * client and spawns two loops: one hands engine events to handle, the other moves the tabs along
 * when the session's space changes. The loops hold the model weakly, and stop cancels their tokens
 * along with the views before it stops the client.
 */
#include "screens/FrameModel.hpp"

#include "screens/EngineTextLayout.hpp"
#include "screens/Observation.hpp"

namespace quorin {

FrameModel::FrameModel(std::shared_ptr<EngineClient> client, Environment environment)
    : client(std::move(client)), tabs(std::make_shared<TabsModel>(std::move(environment.codes))),
      loop(environment.loop), clock(environment.clock), engines(environment.engines),
      layout(environment.layout) {}

std::shared_ptr<FrameModel> FrameModel::create(std::shared_ptr<EngineClient> client,
                                               Environment environment) {
    // start calls weak_from_this, which yields a usable pointer only once a shared_ptr owns the
    // model, so it can't run inside the constructor.
    std::shared_ptr<FrameModel> model(new FrameModel(std::move(client), std::move(environment)));
    model->start();
    return model;
}

void FrameModel::start() {
    session = client->watch(contract::views::session(), "session");
    home = client->watch(contract::views::home(std::nullopt), "home");
    folders = client->watch(contract::views::foldersTree(std::nullopt), "folders.tree");
    sync = client->watch(contract::views::syncStatus());
    places = client->watch(contract::views::placesList(), "places.list");
    client->start();
    const std::shared_ptr<EngineEventStream> stream(client->events());
    spawn(loop, eventLoop(weak_from_this(), stream, eventsToken));
    spawn(loop, spaceLoop(weak_from_this(), loop, session, spaceToken));
    engines.add(client);
    installEngineTextLayout(layout, engines);
}

void FrameModel::stop() {
    eventsToken.cancel();
    spaceToken.cancel();
    // These tokens and tabMeta may never have been made, whereas the views below exist from start
    // on and need no test.
    if (closeNoteToken) closeNoteToken->cancel();
    if (tabMetaToken) tabMetaToken->cancel();
    if (tabMeta) tabMeta->cancel();
    session->cancel();
    home->cancel();
    folders->cancel();
    sync->cancel();
    places->cancel();
    if (dnaViewsStore) dnaViewsStore->cancel();
    engines.remove(client);
    client->stop();
}

bool FrameModel::isEngineReady() const {
    if (client->state().current().kind != EngineClient::StateKind::ready) return false;
    // Once a gate event has been seen it outranks the hello, which tells only the state at
    // connection. With neither, a client in the ready state counts as ready.
    if (gateSeen_.get()) return !gate_.get();
    const auto& hello = client->hello().current();
    return !hello || !hello->gate.gate;
}

std::optional<contract::GateChangedEvent> FrameModel::gateEvent() const {
    if (gateSeen_.get()) return lastGateEvent_.get();
    const auto& hello = client->hello().current();
    if (!hello) return std::nullopt;
    return hello->gate;
}

Task<void> FrameModel::eventLoop(std::weak_ptr<FrameModel> weak, std::shared_ptr<EngineEventStream> stream,
                                 CancelToken token) {
    for (;;) {
        auto event = co_await stream->next(token);
        // Locked after the wait, not before, so a quiet stream does not keep the model alive.
        const auto self = weak.lock();
        if (!self) co_return;
        self->handle(event);
    }
}

void FrameModel::followSpace() {
    const auto& value = session->value().current();
    if (!value) return;
    // Only a true answer from enter leads to a reset, so other changes to the session leave the
    // shown note alone.
    if (tabs->enter(value->space)) {
        shownNote_.set(std::nullopt);
        syncShownNote();
    }
}

Task<void> FrameModel::spaceLoop(std::weak_ptr<FrameModel> weak, RunLoop& loop,
                                 std::shared_ptr<ValueStore<contract::SessionValue>> store,
                                 CancelToken token) {
    while (!token.isCancelled()) {
        {
            // The inner block drops the shared pointer before the wait below. The first pass runs
            // without waiting, so a session value already present is applied at once.
            const auto self = weak.lock();
            if (!self) co_return;
            self->followSpace();
        }
        co_await nextChange(loop, store->value(), token);
    }
}

void FrameModel::loadNotifications() {
    spawn(loop, notificationsTask(weak_from_this()));
}

Task<void> FrameModel::notificationsTask(std::weak_ptr<FrameModel> weak) {
    std::shared_ptr<EngineClient> client;
    if (const auto self = weak.lock()) client = self->client;
    if (!client) co_return;
    std::optional<contract::NotificationsValue> answer;
    try {
        answer = co_await client->query(contract::views::notificationsList());
    } catch (...) {
    }
    // The model may have gone during the query, so it is locked again before the answer is stored.
    const auto self = weak.lock();
    if (!self) co_return;
    // A failed query keeps the earlier list and sets only the unavailable flag; the next success
    // clears it.
    if (answer) self->notifications_.set(std::move(answer));
    self->notificationsUnavailable_.set(!answer);
}

} // namespace quorin
