/*
 * Reads and writes the lock's settings as JSON text, and moves settings kept in the defaults into
 * the same file. Values are snapped to a step when read, so a file may hold seconds that are not a
 * step.
 */
#include "shell/lock/LockSettings.hpp"

#include "platform/Files.hpp"

#include <array>
#include <cmath>
#include <system_error>

namespace quorin::lock {
namespace {

// Largest first: lockAfterValue returns the first step that is not above the value, so 1000 gives
// 900 and 59 falls through to 0.
constexpr std::array<std::int64_t, 4> steps{3600, 900, 300, 60};

// The number 1 counts as on too; other numbers and texts are off.
bool isOn(const json::Json& value) {
    return value == true || (json::isNumber(value) && value.get<double>() == 1);
}

// Sorted keys and no whitespace come with nlohmann's own dump of an object.
std::string fileText(bool lock, std::int64_t lockAfter) {
    return json::Json{{"lock", lock}, {"lockAfter", lockAfter}}.dump();
}

} // namespace

std::optional<std::int64_t> lockAfterValue(const json::Json& value) {
    if (!json::isNumber(value)) return std::nullopt;
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
    for (const auto step : steps)
        if (seconds >= static_cast<double>(step)) return step;
    return 0;
}

LockSettings readLockSettings(const std::filesystem::path& file) {
    try {
        const auto bytes = files::readAll(file);
        const auto object = json::parse(ByteView(bytes));
        if (!object.is_object()) return {};
        LockSettings read;
        if (const auto found = object.find("lock"); found != object.end()) read.lock = isOn(*found);
        // An unusable lockAfter becomes 0 and leaves the lock setting as read.
        if (const auto found = object.find("lockAfter"); found != object.end())
            read.lockAfter = lockAfterValue(*found).value_or(0);
        return read;
    } catch (const std::exception&) {
        return {};
    }
}

void saveLockSettings(const std::filesystem::path& file, const LockSettings& settings) {
    try {
        files::createFolders(file.parent_path());
    } catch (const std::system_error&) {
    }
    // Tried even when creating the folders failed.
    try {
        files::writeAtomic(file, asBytes(fileText(settings.lock, settings.lockAfter)),
                           files::privateFileMode);
    } catch (const std::system_error&) {
    }
}

void migrateLockDefault(Defaults& defaults, const std::filesystem::path& file) {
    const auto earlier = defaults.value("quorin.lock");
    if (!earlier || !earlier->is_object()) return;
    const auto lock = earlier->find("lock");
    const auto after = earlier->find("lockAfter");
    std::int64_t lockAfter = 0;
    if (after != earlier->end() && json::isNumber(*after)) {
        const double seconds = after->get<double>();
        // Drops the fraction: 90.7 is written as 90, which readLockSettings later snaps to 60. The
        // finite test comes first because casting NaN or infinity to an integer is undefined.
        lockAfter = std::isfinite(seconds) && seconds >= 1 ? static_cast<std::int64_t>(seconds) : 0;
    }
    try {
        files::writeAtomic(file, asBytes(fileText(lock != earlier->end() && isOn(*lock), lockAfter)));
    } catch (const std::system_error&) {
        // The key stays, so a later call can try again.
        return;
    }
    defaults.remove("quorin.lock");
}

} // namespace quorin::lock
