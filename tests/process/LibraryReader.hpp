#pragma once
// Reads a note of the library a data folder of the program chose, as another device would:
// straight from the folder, through the encrypted view when the library has a passphrase.
// Read-only: it runs no job and cleans nothing, so it may look while the program runs.
#include <filesystem>
#include <optional>
#include <string>

namespace quorin::testing {

// The device library of a custom data folder.
std::filesystem::path deviceLibraryFolder(const std::filesystem::path& dataFolder);

// The note's text; nothing while the library or the note is missing.
std::optional<std::string> readLibraryNote(const std::filesystem::path& dataFolder, const std::string& path,
                                           const std::optional<std::string>& passphrase = std::nullopt);

} // namespace quorin::testing
