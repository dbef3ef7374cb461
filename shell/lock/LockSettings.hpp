#pragma once
// The app lock's two settings and their file, "lock.json" in the data folder: exactly
// {"lock":bool,"lockAfter":seconds}, sorted keys, no whitespace, owner-only. Reading never
// fails: anything unreadable is the lock off after 0 seconds.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quorin::lock {

struct LockSettings {
    bool lock = false;
    // Always one of 0, 60, 300, 900, 3600.
    std::int64_t lockAfter = 0;

    bool operator==(const LockSettings&) const = default;
};

// A number that is finite and not negative, snapped down to the nearest step; none for
// anything else (booleans and texts included).
std::optional<std::int64_t> lockAfterValue(const json::Json& value);

LockSettings readLockSettings(const std::filesystem::path& file);
// Creates the folder; failures are ignored (the values in memory stay as set).
void saveLockSettings(const std::filesystem::path& file, const LockSettings& settings);

// An earlier build kept the settings under "quorin.lock" in the defaults: written to the file
// as they were (not snapped), and the key removed only once the file is written.
void migrateLockDefault(Defaults& defaults, const std::filesystem::path& file);

} // namespace quorin::lock
