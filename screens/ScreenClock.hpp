#pragma once
// The screens' clock: the system's time, or a fixed time while one is set. Main thread only.
#include "design/AgeText.hpp"

#include <optional>

namespace quorin::ScreenClock {

using Instant = AgeText::Instant;

// Nothing in the program sets it; screens with a minute timer of their own read it too.
inline std::optional<Instant> fixed;

Instant now();

} // namespace quorin::ScreenClock
