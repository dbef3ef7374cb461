#include "platform/GioMemoryMonitor.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(GioMemoryMonitor, OnlyTheCriticalLevelIsCritical) {
    const struct {
        GMemoryMonitorWarningLevel level;
        bool critical;
    } cases[] = {
        {G_MEMORY_MONITOR_WARNING_LEVEL_LOW, false},
        {G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM, false},
        {G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL, true},
    };
    for (const auto& row : cases)
        EXPECT_EQ(isCriticalMemoryLevel(row.level), row.critical) << int(row.level);
}

} // namespace
