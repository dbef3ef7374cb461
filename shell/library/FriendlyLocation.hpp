#pragma once
// The text shown for where a folder is. Linux has no cloud-drive folders with known
// places, so a folder is named from the home folder ("~/Documents/Notes") or by its path.
#include <filesystem>
#include <string>

namespace quorin {

std::string friendlyLocation(const std::filesystem::path& folder, const std::filesystem::path& home);

} // namespace quorin
