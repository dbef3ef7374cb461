#include "platform/GioMemoryMonitor.hpp"

namespace quorin {

bool isCriticalMemoryLevel(GMemoryMonitorWarningLevel level) {
    return level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL;
}

GioMemoryMonitor::GioMemoryMonitor(std::function<void(bool critical)> warned)
    : warned(std::move(warned)), monitor(g_memory_monitor_dup_default()) {
    if (monitor) handler = g_signal_connect(monitor, "low-memory-warning", G_CALLBACK(onWarning), this);
}

GioMemoryMonitor::~GioMemoryMonitor() {
    if (!monitor) return;
    g_signal_handler_disconnect(monitor, handler);
    g_object_unref(monitor);
}

void GioMemoryMonitor::onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self) {
    auto* watcher = static_cast<GioMemoryMonitor*>(self);
    if (watcher->warned) watcher->warned(isCriticalMemoryLevel(level));
}

} // namespace quorin
