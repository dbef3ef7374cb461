/*
 * Builds the JSON list of places and sends it to every view, and carries library and cloud events
 * to the pages that show the library. A change enters through placesChanged or refreshLibrary,
 * waits in scheduleBroadcast so that a burst yields one broadcast, and broadcast then builds the
 * list afresh with placesList. Jobs handed to parts.loop.post hold a weak pointer to alive and do
 * nothing once it has expired.
 */
#include "platform/Awaitables.hpp"
#include "platform/Log.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/ShellLibraryMethods.hpp"
#include "shell/WindowManager.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/places/Places.hpp"

namespace quorin::places {

Task<json::Json> Places::placesList() {
    auto describe = [library = parts.library] { return library->libraryDescriptionForPage(); };
    LibraryDescription description;
    try {
        description = co_await onQueue(parts.library->queue(), parts.loop, describe);
    } catch (const std::exception&) {
        // A failure is only logged: the list still goes out, built from a default-constructed
        // description.
        logEscaped(Log("com.quorin.places", "list"), "describing the library", std::current_exception());
    }
    const auto isConfigured = description.configured;
    const auto syncs = isConfigured ? std::optional(description.kind) : std::nullopt;
    auto list = parts.saved.placesPayload(syncs, description.displayPath, isConfigured);
    // describePlace keeps the library's counts in the defaults, so they are merged into its entry
    // here.
    const auto counts = readLibraryCounts(parts.defaults);
    for (auto& entry : list)
        if (entry.value("id", "") == libraryPlace) {
            entry["reminders"] = counts.reminders;
            entry["waiting"] = counts.waiting;
        }
    co_return list;
}

void Places::placesChanged() {
    if (!parts.loop.isMainThread()) {
        parts.loop.post([this, life = std::weak_ptr<bool>(alive)] {
            if (life.lock()) placesChanged();
        });
        return;
    }
    if (observing) scheduleBroadcast();
}

// Three calls before the deferral runs out give one broadcast: the first sets broadcastQueued and
// the other two return.
void Places::scheduleBroadcast() {
    if (broadcastQueued) return;
    broadcastQueued = true;
    later(deferral, [this] {
        // A request from here on schedules the next broadcast.
        broadcastQueued = false;
        for (const auto& told : listChanged)
            told();
        spawn(parts.loop, broadcast());
    });
}

Task<void> Places::broadcast() {
    auto list = co_await placesList();
    const json::Json data{{"places", std::move(list)}};
    for (const auto& view : windowManager().views())
        view->events()->emit(std::string(shellPlugin), "placesChanged", data);
    syncRunners();
}

// Posts whatever thread it is called on, so the views are only touched on the loop. A view without
// a place counts as a library page.
void Places::emitToLibraryPages(const std::string& event, json::Json data) {
    parts.loop.post([this, life = std::weak_ptr<bool>(alive), event, data = std::move(data)] {
        if (!life.lock()) return;
        for (const auto& view : windowManager().views())
            if (!view->place || *view->place == libraryPlace)
                view->events()->emit(std::string(shellPlugin), event, data);
    });
}

void Places::onLibraryChanges(const LibraryService::Changes& changes) {
    // The cache is emptied before pages hear of the change, so a page that reloads at once is not
    // served a file cached earlier.
    if (parts.neighbours.emptyAttachments) parts.neighbours.emptyAttachments();
    emitToLibraryPages("libraryChanges", {{"changes", changeRecords(changes)}});
    parts.loop.post([this, life = std::weak_ptr<bool>(alive)] {
        if (life.lock() && parts.neighbours.libraryChanged) parts.neighbours.libraryChanged();
    });
}

void Places::onCloudWant(const std::string& path) {
    emitToLibraryPages("cloudWant", {{"path", path}});
}

void Places::onCloudStatus(json::Json status) {
    emitToLibraryPages("cloudStatus", {{"status", std::move(status)}});
}

void Places::libraryChanged() {
    if (parts.neighbours.emptyAttachments) parts.neighbours.emptyAttachments();
    spawn(parts.loop, refreshLibrary());
}

Task<void> Places::refreshLibrary() {
    // configured is renewed before the broadcast is queued; unlike placesChanged, this path does
    // not look at observing.
    configured = co_await readLibraryConfigured(false);
    scheduleBroadcast();
}

void Places::describePlace(const std::optional<std::string>& place, const json::Json& options) {
    const auto member = [&](const char* key) -> const json::Json* {
        if (!options.is_object()) return nullptr;
        const auto found = options.find(key);
        return found == options.end() ? nullptr : &*found;
    };
    const auto waiting = countValue(member("waiting"));
    if (parts.neighbours.report) parts.neighbours.report(place, waiting);
    if (!place) return;
    if (*place == libraryPlace) {
        const auto stored = readLibraryCounts(parts.defaults);
        // A count missing from the report keeps its stored value: with 3 reminders and 1 waiting
        // stored, a report of 2 waiting alone gives 3 and 2. An unchanged pair returns early,
        // without a write or a broadcast.
        const LibraryCounts reported{countValue(member("reminders")).value_or(stored.reminders),
                                     waiting.value_or(stored.waiting)};
        if (reported == stored) return;
        storeLibraryCounts(parts.defaults, reported);
        scheduleBroadcast();
        return;
    }
    if (accountUserId(place)) parts.saved.updateAccount(place, options);
}

} // namespace quorin::places
