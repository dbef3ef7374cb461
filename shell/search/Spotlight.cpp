/*
 * Keeps the search index and the per-place records in step, and leads a picked result to its note.
 * Batches reach indexNotes, which changes the index first and the record afterwards; stateForPage
 * then tells a page from that record which notes are known and with which stamp. For opening, an
 * identifier is split into place and note id, which decides between the current place, a switch to
 * another, and cleaning up after a missing one. The callbacks that start hands out hold this
 * object's address, so it must outlive them.
 */
#include "shell/search/Spotlight.hpp"

#include "platform/Log.hpp"
#include "platform/Uuid.hpp"
#include "shell/DesktopSettings.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/SpotlightCleanup.hpp"

#include <algorithm>
#include <map>

namespace quorin::search {
namespace {

Log searchLog() {
    return Log("com.quorin.shell", "search");
}

void logFailure(const char* what, const std::exception& error) {
    searchLog().error({what, Log::Private(error.what())});
}

// indexedPlaces relies on this shape: it finds records by the prefix and cuts it off to get the
// place.
std::string recordKey(const std::string& place) {
    return std::string(recordPrefix) + place;
}

} // namespace

std::optional<std::pair<std::string, std::string>> splitIdentifier(const std::string& identifier) {
    const auto at = identifier.find(identifierSeparator);
    if (at == std::string::npos || at == 0) return std::nullopt;
    if (at + 1 == identifier.size()) return std::nullopt;
    return std::pair{identifier.substr(0, at), identifier.substr(at + 1)};
}

std::optional<Destination> destination(const std::string& identifier,
                                       const std::optional<std::string>& current) {
    const auto split = splitIdentifier(identifier);
    if (!split || !isNoteId(split->second)) return std::nullopt;
    auto path = "/d/" + split->second;
    // With "work" as the current place, note X of "work" gives Here with "/d/X", and note X of
    // "home" gives OtherPlace with "home" and "/d/X".
    if (split->first == current.value_or(std::string(defaultPlace))) return Here{std::move(path)};
    return OtherPlace{split->first, std::move(path)};
}

Spotlight::Spotlight(Parts parts, Shell shell) : parts(std::move(parts)), shell(std::move(shell)) {}

void Spotlight::start(PlacesSwitched& switched, LaunchSteps& steps) {
    if (std::exchange(started, true)) return;
    openInPlace = [this](const std::string& place, const std::string& path) { standardOpener(place, path); };
    switched.push_back(
        [this](const std::optional<std::string>&) { spawn(parts.loop, pruneMissingPlaces()); });
    // Migration comes first, so that pruning looks only at what is left after a reset.
    steps.push_back([this]() -> Task<bool> {
        co_await migrate();
        co_await pruneMissingPlaces();
        co_return true;
    });
}

bool Spotlight::enabled() {
    return loadDesktopSettings(parts.defaults).spotlight;
}

std::string Spotlight::domain(const std::string& place) const {
    return searchDomain(place, parts.dataFolderTag);
}

std::vector<std::string> Spotlight::indexedPlaces() {
    std::vector<std::string> places;
    for (const auto& key : parts.defaults.keys())
        if (key.starts_with(recordPrefix)) places.push_back(key.substr(recordPrefix.size()));
    return places;
}

// A missing record, or one that is not an object, reads as an empty object, so callers can iterate
// over it and assign to it without a check.
json::Json Spotlight::indexedRecord(const std::string& place) {
    auto record = parts.defaults.value(recordKey(place));
    return record && record->is_object() ? *record : json::Json::object();
}

void Spotlight::writeRecord(const std::string& place, json::Json record) {
    parts.defaults.set(recordKey(place), std::move(record));
}

Task<void> Spotlight::indexNotes(std::string place, std::vector<Note> notes,
                                 std::optional<std::set<std::string>> keep, std::set<std::string> remove) {
    if (!enabled()) co_return;
    const auto placeDomain = domain(place);
    std::vector<SearchItem> items;
    std::set<std::string> incoming;
    for (const auto& note : notes) {
        items.push_back(searchableItem(note, place, placeDomain));
        incoming.insert(note.id);
    }
    // Collects the ids asked for plus, when a keep list came, the recorded ones outside it. With a
    // and c recorded, a batch of a and b, keep {a} and remove {b}, this gives b and c; b is then
    // taken out again because the batch brings it, which leaves c. Without a keep list only the
    // ids asked for go, while an empty one drops every recorded note outside the batch.
    std::set<std::string> toDelete = std::move(remove);
    if (keep) {
        const auto known = indexedRecord(place);
        for (const auto& [id, entry] : known.items())
            if (!keep->contains(id)) toDelete.insert(id);
    }
    for (const auto& id : incoming)
        toDelete.erase(id);

    try {
        if (!items.empty()) co_await parts.index.add(std::move(items));
    } catch (const std::exception& error) {
        logFailure("notes stayed out of search: ", error);
        // The record keeps its old stamps, so stateForPage does not report the new versions as
        // indexed.
        co_return;
    }
    if (!toDelete.empty()) {
        // A set iterates in ascending order already.
        std::vector<std::string> identifiers;
        for (const auto& id : toDelete)
            identifiers.push_back(itemIdentifier(place, id));
        try {
            co_await parts.index.remove(std::move(identifiers));
        } catch (const std::exception& error) {
            logFailure("notes stayed in search: ", error);
            co_return;
        }
    }
    // Read again right before writing, so batches of one place that overlap keep each other's entries.
    auto record = indexedRecord(place);
    for (const auto& note : notes)
        record[note.id] = note.recordEntry();
    for (const auto& id : toDelete)
        record.erase(id);
    writeRecord(place, std::move(record));
}

json::Json Spotlight::stateForPage(const std::string& place) {
    if (!enabled()) return {{"enabled", false}, {"known", json::Json::object()}};
    auto known = json::Json::object();
    const auto record = indexedRecord(place);
    for (const auto& [id, entry] : record.items()) {
        // An entry without a text stamp is still listed, with an empty one, so the page learns
        // that the note is recorded.
        const auto stamp = entry.is_object() ? entry.find("s") : entry.end();
        known[id] = entry.is_object() && stamp != entry.end() && stamp->is_string()
                        ? stamp->get<std::string>()
                        : std::string();
    }
    return {{"enabled", true}, {"known", std::move(known)}};
}

Task<void> Spotlight::forget(std::string place) {
    try {
        co_await parts.index.removeDomain(domain(place));
    } catch (const std::exception& error) {
        logFailure("a place's notes stayed in search: ", error);
    }
    // Runs after a failed removal too, so the place leaves indexedPlaces either way.
    parts.defaults.remove(recordKey(place));
}

Task<void> Spotlight::forgetAll() {
    auto& index = parts.index;
    co_await clearSearchIndex(parts.defaults, parts.dataFolderTag,
                              [&index](std::string domain) { return index.removeDomain(std::move(domain)); });
}

Task<void> Spotlight::migrate() {
    const auto version = parts.defaults.value(std::string(versionKey));
    // Only the integer 2 counts as done; a missing mark or one of another type leads to a reset.
    // The mark is written after forgetAll has finished, so a reset that was cut short runs again
    // at the next launch.
    if (version && version->is_number_integer() && version->get<std::int64_t>() == 2) co_return;
    co_await forgetAll();
    parts.defaults.set(std::string(versionKey), 2);
}

Task<void> Spotlight::pruneMissingPlaces() {
    // indexedPlaces returns a list of its own, so forget can remove records while the loop runs.
    // The default place is never pruned.
    for (const auto& place : indexedPlaces()) {
        if (place == defaultPlace) continue;
        if (shell.hasPlace && shell.hasPlace(place)) continue;
        co_await forget(place);
    }
}

std::vector<std::pair<std::string, std::vector<Note>>> Spotlight::indexedNotes() {
    std::vector<std::pair<std::string, std::vector<Note>>> all;
    for (const auto& place : indexedPlaces()) {
        std::vector<Note> notes;
        const auto record = indexedRecord(place);
        for (const auto& [id, entry] : record.items())
            if (auto note = Note::fromRecord(id, entry)) notes.push_back(std::move(*note));
        // Notes with equal times keep the order of the record.
        std::ranges::stable_sort(notes, std::ranges::greater{}, &Note::updatedAt);
        all.emplace_back(place, std::move(notes));
    }
    return all;
}

bool Spotlight::open(const std::string& identifier) {
    // This only checks that the identifier names a note, so no current place is needed. openNow
    // works out the destination itself, as the current place may be another one by the time
    // launching has finished.
    if (!destination(identifier, std::nullopt)) return false;
    if (shell.launched && !shell.launched() && shell.afterLaunch) {
        shell.afterLaunch([this, identifier] { openNow(identifier); });
        return true;
    }
    openNow(identifier);
    return true;
}

void Spotlight::openNow(const std::string& identifier) {
    const auto current = shell.currentPlace ? shell.currentPlace() : std::nullopt;
    const auto found = destination(identifier, current);
    if (!found) return;
    if (const auto* here = std::get_if<Here>(&*found)) {
        shell.showMain(here->path);
        return;
    }
    const auto& other = std::get<OtherPlace>(*found);
    if (shell.hasPlace && shell.hasPlace(other.place)) {
        if (openInPlace)
            openInPlace(other.place, other.path);
        else
            shell.showMain(other.path);
        return;
    }
    // The place is gone, so its items and record are dropped in the background and the main window
    // comes forward without a path.
    spawn(parts.loop, forget(other.place));
    shell.showMain(std::nullopt);
}

void Spotlight::standardOpener(const std::string& place, const std::string& path) {
    if (!shell.hasPlace || !shell.hasPlace(place)) {
        shell.showMain(path);
        return;
    }
    // Asked before switching: windows that were already open get the path from switchTo, so
    // showMain only brings one forward. With no window open, showMain has to carry the path
    // itself.
    const bool hadWindows = shell.hasMainWindow && shell.hasMainWindow();
    if (shell.switchTo) shell.switchTo(place, path);
    shell.showMain(hadWindows ? std::nullopt : std::optional(path));
}

void Spotlight::reindex(const std::optional<std::vector<std::string>>& identifiers) {
    if (identifiers) {
        // Grouped by place so that each record is read and written once. Identifiers that do not
        // split are skipped.
        std::map<std::string, std::vector<std::string>> byPlace;
        for (const auto& identifier : *identifiers)
            if (const auto split = splitIdentifier(identifier))
                byPlace[split->first].push_back(split->second);
        for (const auto& [place, ids] : byPlace) {
            auto record = indexedRecord(place);
            for (const auto& id : ids)
                record.erase(id);
            writeRecord(place, std::move(record));
        }
    } else {
        for (const auto& place : indexedPlaces())
            parts.defaults.remove(recordKey(place));
    }
    if (!shell.mainEvents) return;
    // With the entries gone, stateForPage no longer lists these notes as known when a page asks.
    // Each channel gets a command with its own random id.
    for (const auto& events : shell.mainEvents())
        if (events)
            events->emit(std::string(desktopPlugin), "command",
                         {{"type", "spotlight-look"}, {"id", Uuid::random().text()}});
}

} // namespace quorin::search
