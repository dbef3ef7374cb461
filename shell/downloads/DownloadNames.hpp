#pragma once
// What becomes a download, the name the save dialog proposes for it, and whether a chosen
// destination may be written. Plain data in, plain answers out.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// A response the web view cannot show, or one whose "Content-Disposition" (any letter case)
// starts with "attachment". `contentDisposition` is none for a response without the header and
// for one that is not HTTP.
bool shouldDownload(bool canShowType, const std::optional<std::string>& contentDisposition);

// The suggested name's last path component, with every run of control characters, "/", "\" and
// ":" made one "-", white space trimmed and leading dots removed; "Download" when nothing is
// left, else its first 200 characters.
std::string downloadFileName(std::string_view suggested);

enum class DownloadDestination {
    // Nothing has that name: the download creates it.
    fresh,
    // A regular file has it: the download replaces it.
    replacesFile,
    // A folder or anything else that is not a regular file (a link included): never replaced.
    refused,
};
DownloadDestination downloadDestination(const std::filesystem::path& chosen);

} // namespace quorin
