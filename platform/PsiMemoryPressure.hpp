#pragma once
// Memory pressure from the kernel's pressure stall information in /proc/pressure/memory: a
// trigger wakes the main context when tasks waited on memory for too long within a window. A
// "some" trigger (at least one task waiting) counts as a warning, a "full" trigger (every
// running task waiting at once) as critical; the kernel tells each at most once per window.
// Before Linux 6.5 only privileged processes may set triggers: a refused trigger is followed
// by reading the file's stall totals once per window instead, which tells the same thing up to
// a window late. Main thread only.
#include "platform/RunLoop.hpp"

#include <glib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Unprivileged triggers need windows of whole multiples of two seconds.
inline constexpr std::chrono::microseconds psiMemoryWindow = std::chrono::seconds(2);

struct PsiTrigger {
    // "some" or "full".
    std::string_view kind;
    // How long tasks waited within the window.
    std::chrono::microseconds stall;
    bool critical;

    // What is written to the pressure file, such as "some 200000 2000000".
    std::string line() const;
};

// Both a tenth of the window, the share the low-memory-monitor daemon warns at.
inline constexpr std::array<PsiTrigger, 2> psiMemoryTriggers{{
    {"some", std::chrono::milliseconds(200), false},
    {"full", std::chrono::milliseconds(200), true},
}};

// The stall total of a kind ("total=" in microseconds) in the pressure file's text.
std::optional<std::int64_t> psiStallTotal(std::string_view text, std::string_view kind);

class PsiMemoryPressure {
  public:
    struct Source {
        // A descriptor whose priority readiness (POLLPRI) marks the trigger's events, or -1
        // with errno when the trigger cannot be set.
        std::function<int(const PsiTrigger&)> open;
        // The file's text; none when it cannot be read.
        std::function<std::optional<std::string>()> read;
    };

    // Opens the file for reading and writing once per trigger and writes the trigger.
    static Source pressureFile(std::string path);

    // A trigger that cannot be set is named once in the debug log; when it was refused for
    // want of privilege its totals are read instead.
    PsiMemoryPressure(RunLoop& loop, std::function<void(bool critical)> warned, Source source);
    ~PsiMemoryPressure();
    PsiMemoryPressure(const PsiMemoryPressure&) = delete;
    PsiMemoryPressure& operator=(const PsiMemoryPressure&) = delete;

    // Whether any trigger is set or read.
    bool isWatching() const { return !watches.empty() || !sampled.empty(); }

  private:
    struct Watch {
        PsiMemoryPressure* owner;
        int fd;
        bool critical;
        guint source;
    };
    struct Sampled {
        PsiTrigger trigger;
        std::int64_t total;
    };
    static gboolean ready(int fd, GIOCondition condition, void* watch);
    void sample();

    RunLoop& loop;
    std::function<void(bool critical)> warned;
    Source source;
    std::vector<std::unique_ptr<Watch>> watches;
    std::vector<Sampled> sampled;
    RunLoop::TimerId timer = 0;
};

} // namespace quorin
