#pragma once
// The demo library: folders, tags, notes in several states, tasks, notifications and events.
#include "demo-engine/DemoData.hpp"

namespace quorin::demo {

// Every time stamp is relative to now (seconds since 1970); task due dates are fixed days.
void seed(DemoData& data, double now);

} // namespace quorin::demo
