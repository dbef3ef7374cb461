/*
 * Watches the saved sidebar layout in the engine and shows an edit at once while it is being
 * saved. save puts the new slots into pending, which slots() prefers to the watched value, and
 * starts saveTask. The task runs the command and then keeps pending until the watched layout
 * matches or the time is up, checking that the pending edit is still its own before clearing it.
 */
#include "screens/SidebarLayoutStore.hpp"

#include "engine/EngineFailure.hpp"

#include "platform/Awaitables.hpp"

namespace quorin {

namespace {

std::map<std::string, contract::JSONValue> call(std::string fn, contract::JSONValue::Object args) {
    return {{"fn", contract::JSONValue(std::move(fn))}, {"args", contract::JSONValue(std::move(args))}};
}

// Rethrowing is how the type behind the pointer is found. Only an EngineFailure that carries an
// engine error gives its own message; the rest get the fixed text.
std::string failureMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EngineFailure& failure) {
        if (const auto* engine = failure.engineError()) return engine->message;
    } catch (...) {
    }
    return std::string(SidebarLayoutStore::saveFailed);
}

} // namespace

// live has to be declared before client in the class: members are initialised in declaration
// order, and the parameter is empty once moved.
SidebarLayoutStore::SidebarLayoutStore(std::shared_ptr<EngineClient> client,
                                       std::function<void(std::string)> failed, RunLoop& loop,
                                       const Clock& clock)
    : live(client->watch(
          contract::views::settingsQuery(contract::SettingsQueryKey::convex, call("sidebarLayout.get", {})),
          "sidebar.layout")),
      client(std::move(client)), failed(std::move(failed)), loop(loop), clock(clock) {}

// The store must be owned by a shared_ptr, since save passes weak_from_this() to its task.
std::shared_ptr<SidebarLayoutStore> SidebarLayoutStore::create(std::shared_ptr<EngineClient> client,
                                                               std::function<void(std::string)> failed,
                                                               RunLoop& loop, const Clock& clock) {
    return std::shared_ptr<SidebarLayoutStore>(
        new SidebarLayoutStore(std::move(client), std::move(failed), loop, clock));
}

SidebarLayoutStore::~SidebarLayoutStore() {
    live->cancel();
}

std::optional<SidebarLayout::Saved> SidebarLayoutStore::saved() const {
    // Until a first value arrives there is none, and slots() shows the defaults.
    const auto& value = live->value().current();
    if (!value) return std::nullopt;
    return SidebarLayout::Saved::fromJson(value->data);
}

SidebarLayout::Slots SidebarLayoutStore::slots() const {
    if (const auto& waiting = pending.get()) return waiting->slots;
    return SidebarLayout::resolve(saved());
}

void SidebarLayoutStore::save(std::optional<SidebarLayout::Slots> slots) {
    // The new token sets this save apart from an earlier one with the same slots.
    const Pending mine{++nextToken, slots ? *slots : SidebarLayout::defaults()};
    pending.set(mine);
    auto layout = slots ? SidebarLayout::save(*slots).json() : contract::JSONValue();
    spawn(loop, saveTask(weak_from_this(), mine, std::move(layout)));
}

Task<void> SidebarLayoutStore::saveTask(std::weak_ptr<SidebarLayoutStore> weak, Pending mine,
                                        contract::JSONValue layout) {
    // A store gone before the task starts is not saved for; after this, self keeps it alive across
    // the waits.
    const auto self = weak.lock();
    if (!self) co_return;
    contract::SettingsRunArgs args{contract::SettingsRunKey::convexMutation,
                                   call("sidebarLayout.set", {{"layout", std::move(layout)}})};
    std::exception_ptr error;
    try {
        auto command = contract::Commands::SettingsRun(std::move(args));
        co_await self->client->command(std::move(command));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The failure is reported even if a newer save has taken over, but that save's pending
        // slots stay.
        self->failed(failureMessage(error));
        if (self->stillPending(mine)) self->pending.set(std::nullopt);
        co_return;
    }
    // The command can finish before the watch brings the new value; clearing pending now could
    // show the old layout for a moment.
    const auto deadline = self->clock.monotonicNow() + self->settle;
    while (self->stillPending(mine) && SidebarLayout::resolve(self->saved()) != mine.slots &&
           self->clock.monotonicNow() < deadline) {
        // A failed wait is dropped, and the loop's conditions decide whether to go on.
        try {
            co_await sleepFor(self->loop, lookEvery);
        } catch (...) {
        }
    }
    if (self->stillPending(mine)) self->pending.set(std::nullopt);
}

} // namespace quorin
