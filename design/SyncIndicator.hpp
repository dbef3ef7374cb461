#pragma once
// What the sync indicator shows: saved, saving, syncing (with a progress text), offline (with
// the changes waiting), a conflict, or an error (with its text).
#include <cstdint>
#include <optional>
#include <string>

namespace quorin {

struct SyncIndicator {
    enum class Kind { syncing, offline, error, saved, saving, conflict };

    Kind kind = Kind::saved;
    // The progress of syncing, or the text of an error.
    std::optional<std::string> text;
    // The changes waiting while offline.
    std::int64_t waiting = 0;

    static SyncIndicator syncing(std::optional<std::string> progress) {
        return {Kind::syncing, std::move(progress), 0};
    }
    static SyncIndicator offline(std::int64_t waiting) { return {Kind::offline, std::nullopt, waiting}; }
    static SyncIndicator error(std::optional<std::string> text) { return {Kind::error, std::move(text), 0}; }
    static SyncIndicator saved() { return {Kind::saved, std::nullopt, 0}; }
    static SyncIndicator saving() { return {Kind::saving, std::nullopt, 0}; }
    static SyncIndicator conflict() { return {Kind::conflict, std::nullopt, 0}; }

    bool operator==(const SyncIndicator&) const = default;
};

} // namespace quorin
