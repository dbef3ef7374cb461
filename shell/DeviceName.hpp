#pragma once
// The computer's name as people see it.
#include <filesystem>
#include <string>

namespace quorin {

// The "PRETTY_HOSTNAME" of the machine-info file when set, else the host name.
std::string deviceDisplayName(const std::filesystem::path& machineInfo = "/etc/machine-info");

} // namespace quorin
