#include "platform/GioMemoryMonitor.hpp"

#include "platform/Log.hpp"

#include <utility>

namespace quorin {
namespace {

constexpr const char* daemonName = "org.freedesktop.LowMemoryMonitor";

} // namespace

// The levels rise with severity: medium (100) gives false, critical (255) gives true.
bool isCriticalMemoryLevel(GMemoryMonitorWarningLevel level) {
    return level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL;
}

std::unique_ptr<GioMemoryMonitor> GioMemoryMonitor::forDesktop(RunLoop& loop, Warned warned) {
    Options options;
    options.monitor = g_memory_monitor_dup_default();
    options.needsDaemon =
        options.monitor && g_str_equal(G_OBJECT_TYPE_NAME(options.monitor), "GMemoryMonitorDBus");
    options.systemBus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    // Holds the loop by reference, and may be called whenever the daemon vanishes, so the loop
    // must outlive the monitor made here.
    options.standIn = [&loop](Warned told) {
        return std::make_unique<PsiMemoryPressure>(loop, std::move(told),
                                                   PsiMemoryPressure::pressureFile("/proc/pressure/memory"));
    };
    auto made = std::make_unique<GioMemoryMonitor>(std::move(warned), options);
    // The constructor took its own references, so the ones obtained here are given back.
    g_clear_object(&options.monitor);
    g_clear_object(&options.systemBus);
    return made;
}

GioMemoryMonitor::GioMemoryMonitor(Warned warned, Options chosen)
    : warned(std::move(warned)), options(std::move(chosen)) {
    if (options.monitor) {
        g_object_ref(options.monitor);
        handler = g_signal_connect(options.monitor, "low-memory-warning", G_CALLBACK(onWarning), this);
    }
    if (options.systemBus) g_object_ref(options.systemBus);
    if (options.monitor && !options.needsDaemon) return;
    if (options.monitor && options.systemBus) {
        daemonWatch =
            g_bus_watch_name_on_connection(options.systemBus, daemonName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           daemonAppeared, daemonVanished, this, nullptr);
        return;
    }
    startStandIn();
}

GioMemoryMonitor::~GioMemoryMonitor() {
    if (daemonWatch) g_bus_unwatch_name(daemonWatch);
    standIn.reset();
    if (options.monitor) {
        // The monitor can outlive this object, and its handler holds a bare pointer to it.
        g_signal_handler_disconnect(options.monitor, handler);
        g_object_unref(options.monitor);
    }
    g_clear_object(&options.systemBus);
}

void GioMemoryMonitor::startStandIn() {
    if (standIn || !options.standIn) return;
    standIn = options.standIn([this](bool critical) {
        if (warned) warned(critical);
    });
    if (!standIn->isWatching())
        Log("com.quorin.platform", "memory")
            .debug({"no memory monitor and no pressure triggers: no memory pressure warnings"});
}

void GioMemoryMonitor::daemonAppeared(GDBusConnection*, const char*, const char*, gpointer self) {
    static_cast<GioMemoryMonitor*>(self)->standIn.reset();
}

void GioMemoryMonitor::daemonVanished(GDBusConnection*, const char*, gpointer self) {
    static_cast<GioMemoryMonitor*>(self)->startStandIn();
}

void GioMemoryMonitor::onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self) {
    auto* watcher = static_cast<GioMemoryMonitor*>(self);
    if (watcher->warned) watcher->warned(isCriticalMemoryLevel(level));
}

} // namespace quorin
