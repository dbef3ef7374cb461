#pragma once
// The system's memory-pressure warnings through GLib's memory monitor (low-memory-warning):
// the low and medium levels count as a warning, the critical level as critical. Each warning
// is told on the main context; none when the system offers no monitor.
#include <gio/gio.h>

#include <functional>

namespace quorin {

// Whether a warning of the monitor's level is critical.
bool isCriticalMemoryLevel(GMemoryMonitorWarningLevel level);

class GioMemoryMonitor {
  public:
    explicit GioMemoryMonitor(std::function<void(bool critical)> warned);
    ~GioMemoryMonitor();
    GioMemoryMonitor(const GioMemoryMonitor&) = delete;
    GioMemoryMonitor& operator=(const GioMemoryMonitor&) = delete;

  private:
    static void onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self);

    std::function<void(bool critical)> warned;
    GMemoryMonitor* monitor;
    gulong handler = 0;
};

} // namespace quorin
