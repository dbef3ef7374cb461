#pragma once
// The system's memory-pressure warnings through GLib's memory monitor (low-memory-warning):
// the low and medium levels count as a warning, the critical level as critical. GLib's own
// monitor only passes on what the low-memory-monitor daemon says; while no such daemon is on
// the system bus (stock Debian has none) the kernel's pressure triggers stand in for it. Each
// warning is told on the main context. Main thread only.
#include "platform/PsiMemoryPressure.hpp"
#include "platform/RunLoop.hpp"

#include <gio/gio.h>

#include <functional>
#include <memory>

namespace quorin {

// Whether a warning of the monitor's level is critical.
bool isCriticalMemoryLevel(GMemoryMonitorWarningLevel level);

class GioMemoryMonitor {
  public:
    using Warned = std::function<void(bool critical)>;

    struct Options {
        // None: only the stand-in warns.
        GMemoryMonitor* monitor = nullptr;
        // Whether the monitor warns only while the daemon runs (GLib's D-Bus monitor); other
        // kinds (the portal's) have their own source and get no stand-in.
        bool needsDaemon = false;
        // Where the daemon would be; none: it is taken to be absent.
        GDBusConnection* systemBus = nullptr;
        // The stand-in, made while the daemon is absent.
        std::function<std::unique_ptr<PsiMemoryPressure>(Warned)> standIn;
    };

    // The default monitor, the system bus and the triggers of /proc/pressure/memory.
    static std::unique_ptr<GioMemoryMonitor> forDesktop(RunLoop& loop, Warned warned);

    // The options' objects are referenced while this lives.
    GioMemoryMonitor(Warned warned, Options options);
    ~GioMemoryMonitor();
    GioMemoryMonitor(const GioMemoryMonitor&) = delete;
    GioMemoryMonitor& operator=(const GioMemoryMonitor&) = delete;

    bool usesStandIn() const { return standIn != nullptr; }

  private:
    static void onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self);
    static void daemonAppeared(GDBusConnection*, const char*, const char*, gpointer self);
    static void daemonVanished(GDBusConnection*, const char*, gpointer self);
    void startStandIn();

    Warned warned;
    Options options;
    gulong handler = 0;
    guint daemonWatch = 0;
    std::unique_ptr<PsiMemoryPressure> standIn;
};

} // namespace quorin
