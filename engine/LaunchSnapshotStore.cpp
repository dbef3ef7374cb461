/*
 * Keeps JSON values by key in memory and in one file, which is loaded at the start and rewritten
 * after a throttle. The maps and flags are touched only in jobs on the store's queue, so they need
 * no lock. A set value waits in `pending` as JSON until a write encodes it into `values`, the
 * bytes the file is built from. Reads look in `pending` first, so they see a value before it is
 * written.
 */
#include "engine/LaunchSnapshotStore.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/GLibRunLoop.hpp"
#include "platform/Unicode.hpp"

#include <algorithm>
#include <chrono>

namespace quorin {

namespace {

// A throttle that is no number, negative or absurdly long must not reach the timer arithmetic.
std::chrono::nanoseconds delayOf(double seconds) {
    constexpr double longest = 24 * 60 * 60;
    // NaN fails the comparison and gives 0, as does -3; 100000 gives 86400.
    double bounded = seconds > 0 ? std::min(seconds, longest) : 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(bounded));
}

} // namespace

LaunchSnapshotStore::LaunchSnapshotStore(std::filesystem::path file, Options options)
    : file(std::move(file)), options(std::move(options)), queue(std::string(queueName)),
      ownTimers(this->options.timers ? nullptr : std::make_unique<GLibRunLoop>(queue.context())),
      timers(this->options.timers ? *this->options.timers : *ownTimers) {
    queue.post([this] { load(); });
}

// `released` turns record and write jobs still queued into no-ops. Values not yet written are
// dropped, so a caller that wants them kept calls `flush` first.
LaunchSnapshotStore::~LaunchSnapshotStore() {
    queue.sync([this] {
        released = true;
        timers.cancel(writeTimer);
    });
}

std::optional<json::Json> LaunchSnapshotStore::value(const std::string& key) const {
    return queue.sync([&]() -> std::optional<json::Json> {
        if (auto found = pending.find(key); found != pending.end()) return *found->second;
        auto stored = values.find(key);
        if (stored == values.end()) return std::nullopt;
        try {
            return json::parse(ByteView(stored->second));
        } catch (const json::JsonError&) {
            // Loading checks only the base64 around a value, so bytes that are no JSON surface
            // here and read as absent.
            return std::nullopt;
        }
    });
}

std::optional<std::string> LaunchSnapshotStore::text(const std::string& key) const {
    return queue.sync([&]() -> std::optional<std::string> {
        if (auto found = pending.find(key); found != pending.end())
            return found->second->dump(-1, ' ', false, json::Json::error_handler_t::replace);
        auto stored = values.find(key);
        if (stored == values.end()) return std::nullopt;
        // Stored bytes are returned unparsed; the caller must be ready for text that does not
        // decode.
        return std::string(stored->second.begin(), stored->second.end());
    });
}

void LaunchSnapshotStore::set(json::Json value, const std::string& key) {
    // A key that is no UTF-8 could never be written, and would hold back every other key.
    if (!unicode::isValidUtf8(key) || (options.allowKey && !options.allowKey(key))) return;
    // `allowKey` has run on the caller's thread here, but in `load` it runs on the queue, so it
    // must work on both.
    queue.post([this, value = std::move(value), key]() mutable {
        record(std::make_shared<const json::Json>(std::move(value)), key);
    });
}

void LaunchSnapshotStore::clear(bool lock) {
    // Emptying `last` lets a value equal to one set before the clear be recorded again. A write
    // timer still running finds nothing dirty.
    queue.sync([this, lock] {
        values.clear();
        pending.clear();
        last.clear();
        dirty = false;
        locked = lock;
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    });
}

void LaunchSnapshotStore::unlock() {
    // Values set while locked were dropped, not held back, and must be set again.
    queue.sync([this] { locked = false; });
}

void LaunchSnapshotStore::flush() {
    queue.sync([this] { write(); });
}

std::int64_t LaunchSnapshotStore::encodeCount() const {
    return queue.sync([this] { return encodes; });
}

void LaunchSnapshotStore::load() {
    Bytes content;
    try {
        content = files::readAll(file);
    } catch (const std::exception&) {
        return;
    }
    if (options.open) {
        auto opened = options.open(content);
        if (!opened) return;
        content = std::move(*opened);
    }
    json::Json object;
    try {
        object = json::parse(ByteView(content));
    } catch (const json::JsonError&) {
        return;
    }
    if (!object.is_object()) return;
    // All or nothing: {"a":"MQ==","b":5} loads no value at all, because b is no string. Only a key
    // that is not allowed is skipped by itself.
    std::map<std::string, Bytes> loaded;
    for (const auto& [key, member] : object.items()) {
        if (!member.is_string()) return;
        auto bytes = base64::decode(member.get_ref<const std::string&>());
        if (!bytes) return;
        if (options.allowKey && !options.allowKey(key)) continue;
        loaded.emplace(key, std::move(*bytes));
    }
    values = std::move(loaded);
}

void LaunchSnapshotStore::record(std::shared_ptr<const json::Json> value, const std::string& key) {
    if (locked || released) return;
    // `last` outlives the write that empties `pending`, so repeating a value costs no encoding.
    // Setting 1, 1, 2 before a write records twice and encodes only the 2.
    auto found = last.find(key);
    if (found != last.end() && *found->second == *value) return;
    last.insert_or_assign(key, value);
    pending.insert_or_assign(key, std::move(value));
    dirty = true;
    scheduleWrite();
}

void LaunchSnapshotStore::scheduleWrite() {
    if (writeTimer != 0) return;
    // Later sets of the burst do not move the write.
    writeTimer = timers.postAfter(delayOf(throttleSeconds.load()), [this] {
        // The timers may belong to another loop, so the callback only posts. `writeTimer` stays
        // set until that job runs, which keeps a second timer from starting meanwhile.
        queue.post([this] {
            writeTimer = 0;
            write();
        });
    });
}

void LaunchSnapshotStore::write() {
    if (!dirty || locked || released) return;
    dirty = false;
    bool changed = false;
    for (const auto& [key, value] : pending) {
        ++encodes;
        std::string text;
        try {
            text = value->dump(-1, ' ', false, json::Json::error_handler_t::strict);
        } catch (const json::Json::exception&) {
            // The key keeps the bytes it had before, if any.
            continue;
        }
        auto bytes = toBytes(text);
        auto stored = values.find(key);
        // With 1 stored, setting 2 and then 1 within one throttle passes the check in `record`
        // twice, but ends here with the file untouched.
        if (stored != values.end() && stored->second == bytes) continue;
        values.insert_or_assign(key, std::move(bytes));
        changed = true;
    }
    pending.clear();
    if (!changed) return;

    // The file is rewritten whole, each value as the base64 of its JSON text: the number 1 becomes
    // "MQ==", which `load` reverses.
    json::Json object = json::Json::object();
    for (const auto& [key, bytes] : values)
        object[key] = base64::encode(bytes);
    Bytes content;
    try {
        content = toBytes(object.dump(-1, ' ', false, json::Json::error_handler_t::strict));
    } catch (const json::Json::exception&) {
        return;
    }
    if (options.seal) {
        auto sealed = options.seal(content);
        // Without a sealed result nothing is written, so the plain content does not reach the
        // file.
        if (!sealed) return;
        content = std::move(*sealed);
    }
    // Failures leave the values in memory; the next write that changes something tries again.
    try {
        files::createFolders(file.parent_path(), files::privateFolderMode);
    } catch (const std::exception&) {
    }
    try {
        files::writeAtomic(file, content, files::privateFileMode);
    } catch (const std::exception&) {
    }
}

} // namespace quorin
