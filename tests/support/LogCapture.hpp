/*
 * Swaps in a log sink that stores each record under a mutex, so records may come from other
 * threads while a test reads copies. Nothing is passed on to the previous sink meanwhile.
 */
#pragma once
// Collects log records for the lifetime of the object, then puts the previous sink back.
#include "platform/Log.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace quorin::testing {

class LogCapture {
  public:
    struct Entry {
        LogLevel level;
        std::string subsystem;
        std::string category;
        std::string message;
    };

    LogCapture() {
        previous = Log::setSink([this](const LogRecord& record) {
            // The texts are copied, so an entry does not depend on the record once the sink has
            // returned.
            std::lock_guard lock(mutex);
            collected.push_back({record.level, std::string(record.subsystem), std::string(record.category),
                                 std::string(record.message)});
        });
    }
    // Runs before the members are destroyed. Nested captures must end in reverse order, or a sink
    // of a dead object is put back.
    ~LogCapture() { Log::setSink(std::move(previous)); }
    // The sink holds this object's address, so it must not be copied.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex);
        return collected;
    }

    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex);
        std::vector<std::string> texts;
        for (const auto& entry : collected)
            texts.push_back(entry.message);
        return texts;
    }

    // Counts exact matches of the whole message, not parts of it.
    std::size_t count(const std::string& message) const {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const auto& entry : collected)
            n += entry.message == message;
        return n;
    }

  private:
    LogSink previous;
    mutable std::mutex mutex;
    std::vector<Entry> collected;
};

} // namespace quorin::testing
