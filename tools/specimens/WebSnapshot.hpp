#pragma once
// A page rendered by WebKitGTK in a window of a fixed width, snapshotted whole as a PNG file.
#include <filesystem>
#include <string>

namespace quorin::specimens {

// Throws std::runtime_error when the page cannot be loaded or snapshotted.
void snapshotPage(const std::string& html, double width, double zoom, const std::filesystem::path& png);

} // namespace quorin::specimens
