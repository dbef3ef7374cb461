/*
 * Joins the parts of a log message, replaces private ones while private logging is off, and hands
 * the finished record to a process-wide sink. The sink and the privacy flag are shared by all Log
 * objects; a mutex guards the first and the second is atomic. The default sink passes records on
 * to GLib's structured logging.
 */
#include "platform/Log.hpp"

#include <cxxabi.h>
#include <glib.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <typeinfo>

namespace quorin {

namespace {

// The environment is read once, on first use; after that only a store through this reference
// changes the flag. Any value other than "1" leaves it off.
std::atomic<bool>& showPrivateFlag() {
    static std::atomic<bool> flag = [] {
        const char* value = std::getenv("QUORIN_LOG_PRIVATE");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return flag;
}

GLogLevelFlags glibLevel(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return G_LOG_LEVEL_DEBUG;
    case LogLevel::info:
        return G_LOG_LEVEL_INFO;
    case LogLevel::error:
        // G_LOG_LEVEL_ERROR aborts the program; ours are recoverable failures.
        break;
    }
    return G_LOG_LEVEL_WARNING;
}

void glibSink(const LogRecord& record) {
    // The record's views need not end in a zero byte, but a field length of -1 tells GLib to look
    // for one, so each is copied into a string first.
    const std::string subsystem(record.subsystem);
    const std::string category(record.category);
    const std::string message(record.message);
    const GLogField fields[] = {
        {"GLIB_DOMAIN", subsystem.c_str(), -1},
        {"QUORIN_CATEGORY", category.c_str(), -1},
        {"MESSAGE", message.c_str(), -1},
    };
    g_log_structured_array(glibLevel(record.level), fields, G_N_ELEMENTS(fields));
}

struct SinkSlot {
    std::mutex mutex;
    LogSink sink = glibSink;
};

// Built on first use, so a Log used during static initialization still finds a sink.
SinkSlot& sinkSlot() {
    static SinkSlot slot;
    return slot;
}

} // namespace

Log::Log(std::string subsystem, std::string category)
    : subsystem(std::move(subsystem)), category(std::move(category)) {}

LogSink Log::setSink(LogSink sink) {
    auto& slot = sinkSlot();
    // Waits for a sink call in progress, so the old sink is not running here once it is handed
    // back.
    std::lock_guard lock(slot.mutex);
    auto previous = std::move(slot.sink);
    slot.sink = sink ? std::move(sink) : LogSink(glibSink);
    return previous;
}

void Log::setShowPrivate(bool show) {
    showPrivateFlag() = show;
}

bool Log::showsPrivate() {
    return showPrivateFlag();
}

std::string Log::numberText(long long number) {
    return std::to_string(number);
}

std::string Log::numberText(unsigned long long number) {
    return std::to_string(number);
}

std::string Log::numberText(double number) {
    std::ostringstream out;
    // Default stream precision keeps six significant digits: 3.14159265 is logged as 3.14159.
    out << number;
    return out.str();
}

void Log::write(LogLevel level, std::initializer_list<Part> parts) const {
    // Read once, so a change of the flag midway cannot leave a message half redacted.
    const bool showPrivate = showsPrivate();
    std::string message;
    for (const auto& part : parts)
        message +=
            part.isPrivate && !showPrivate ? std::string_view("<private>") : std::string_view(part.text);
    auto& slot = sinkSlot();
    std::lock_guard lock(slot.mutex);
    // The record's views point into this Log and the local message, so a sink that keeps a record
    // must copy its text. The lock is held throughout and is not recursive.
    slot.sink(LogRecord{level, subsystem, category, message});
}

void logEscaped(const Log& log, const char* context, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        // The demangled name is allocated with malloc, hence std::free; it is null when demangling
        // fails, and the raw type name is logged instead.
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
        log.error({context, " threw ", Log::Public(name ? name.get() : typeid(e).name()), ": ",
                   Log::Private(e.what())});
    } catch (...) {
        log.error({context, " threw something that is not a std::exception"});
    }
}

} // namespace quorin
