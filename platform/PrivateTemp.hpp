#pragma once
// Temporary files that only this user can reach: a private folder (mode 0700) holds one folder
// per use, and each request gets a fresh folder of its own in it, named by a new UUID. Files are
// created exclusively (mode 0600) and never through a symbolic link, so nothing another user
// placed beforehand is written to or followed. Failures throw std::system_error with the errno.
#include "platform/Bytes.hpp"
#include "platform/Files.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace quorin::files {

// The uses, one folder each.
inline constexpr std::string_view recordingsUse = "Quorin recordings";
inline constexpr std::string_view quickLookUse = "Quorin Quick Look";
inline constexpr std::string_view shareUse = "Quorin share";
inline constexpr std::string_view dragUse = "Quorin drag";

class PrivateTemp {
  public:
    // `root` is made on first use; it and every folder on the way in must then be a real folder
    // of this user, which is given mode 0700.
    explicit PrivateTemp(std::filesystem::path root) : base(std::move(root)) {}

    // "quorin" in the user's runtime folder when it is a private folder of this user (an
    // absolute path, mode 0700); otherwise "tmp" in the data folder.
    static std::filesystem::path chooseRoot(const std::optional<std::filesystem::path>& runtimeFolder,
                                            const std::filesystem::path& dataFolder);

    const std::filesystem::path& root() const { return base; }

    // A new empty folder, root / use / a new UUID, each of mode 0700.
    std::filesystem::path freshFolder(std::string_view use) const;

    // The folder of one use (root / use), made when missing; mode 0700.
    std::filesystem::path useFolder(std::string_view use) const;

  private:
    std::filesystem::path base;
};

// Creates a new file of mode 0600 for writing, failing with EEXIST when the name is taken
// (even by a symbolic link, which is not followed). The name is one path component.
Fd createPrivateFile(const std::filesystem::path& folder, std::string_view name);

// Creates the file as above and writes all of the bytes; on a failure the file is removed.
std::filesystem::path writePrivateFile(const std::filesystem::path& folder, std::string_view name,
                                       ByteView bytes);

// Removes a folder and everything in it; a symbolic link inside is removed, not followed.
// Nothing there is not an error; other failures are ignored and answer false.
bool removeTree(const std::filesystem::path& path) noexcept;

} // namespace quorin::files
