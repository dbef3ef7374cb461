#pragma once
// The last known values of engine views, kept in one file by key so that a window can show
// them at the next launch before the engine answers. Best effort: nothing is reported and
// nothing is logged.
//
// All state lives on the serial queue "com.quorin.engine.snapshot". set() only queues the
// value; encoding waits for the write, which comes `throttle` seconds after the first set of
// a burst and rewrites the file (atomically, mode 0600, its folder made 0700) only when some
// key's bytes changed. The file is one JSON object from key to the Base64 text of the value's
// JSON, passed whole through the seal function; the open function undoes it at load. The
// program's store is made with a seal and an allow-list of keys (engine/SnapshotSeal.hpp);
// a store without a seal is for tests only.
//
// The synchronous operations wait for the queue and must not be called from it.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SerialQueue.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class GLibRunLoop;

class LaunchSnapshotStore {
  public:
    // Seal and open: the whole file content in, the transformed bytes out; nothing on failure.
    using Transform = std::function<std::optional<Bytes>(ByteView bytes)>;
    using KeyFilter = std::function<bool(std::string_view key)>;

    struct Options {
        Transform seal;
        Transform open;
        // Keys it refuses are neither taken nor loaded; none takes every key. Called from
        // whichever thread sets a value.
        KeyFilter allowKey;
        // Runs the delayed writes' timers, from any thread; none: timers on the store's own
        // queue. Must outlive the store.
        RunLoop* timers = nullptr;
    };

    static constexpr std::string_view queueName = "com.quorin.engine.snapshot";
    static constexpr double defaultThrottle = 2.0;

    // Loads the file on the queue; the store is usable at once.
    LaunchSnapshotStore(std::filesystem::path file, Options options);
    // Writes nothing: values not yet written are lost unless flush() ran.
    ~LaunchSnapshotStore();
    LaunchSnapshotStore(const LaunchSnapshotStore&) = delete;
    LaunchSnapshotStore& operator=(const LaunchSnapshotStore&) = delete;

    // The value last set for the key, else the stored one; nothing when neither is there or the
    // stored bytes are no JSON.
    std::optional<json::Json> value(const std::string& key) const;
    // The JSON text of the same value, unchecked: the stored bytes as they are, or the value set
    // since written out.
    std::optional<std::string> text(const std::string& key) const;
    // Returns at once. A value equal to the last one set for its key, a refused key and any
    // value while the store is locked are ignored.
    void set(json::Json value, const std::string& key);
    // Empties the store and deletes the file; with lock, sets are ignored and nothing is
    // written until unlock(). For the app lock and library locks.
    void clear(bool lock);
    void unlock();
    // Writes now what was set since the last write.
    void flush();

    // Seconds from the first unwritten set to the write; read when a write is scheduled.
    double throttle() const { return throttleSeconds.load(); }
    void setThrottle(double seconds) { throttleSeconds.store(seconds); }
    // How many values were encoded so far.
    std::int64_t encodeCount() const;

  private:
    void load();
    void record(std::shared_ptr<const json::Json> value, const std::string& key);
    void scheduleWrite();
    void write();

    const std::filesystem::path file;
    const Options options;
    std::atomic<double> throttleSeconds = defaultThrottle;

    // Used on the queue only.
    std::map<std::string, Bytes> values;
    std::map<std::string, std::shared_ptr<const json::Json>> pending;
    std::map<std::string, std::shared_ptr<const json::Json>> last;
    bool dirty = false;
    bool locked = false;
    bool released = false;
    RunLoop::TimerId writeTimer = 0;
    std::int64_t encodes = 0;

    // Declared after the state it runs on, and before the timers that post to it.
    mutable SerialQueue queue;
    std::unique_ptr<GLibRunLoop> ownTimers;
    RunLoop& timers;
};

} // namespace quorin
