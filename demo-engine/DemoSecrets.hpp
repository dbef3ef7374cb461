#pragma once
// The demo's unlock secrets. They guard demo data only and unlock nothing real: never use
// them for real keys, and never log what a user submits against them.
#include <string_view>

namespace quorin::demo {

inline constexpr std::string_view demoPassphrase = "pebble meadows sunrise kettles";
inline constexpr std::string_view demoRecoveryKey = "Q7TZ-M3RB-W8KX-5HVN-C2PF-L9DY-G4SA-R6EU-T1JW";

} // namespace quorin::demo
