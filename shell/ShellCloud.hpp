#pragma once
// The cloud-drive service's local mirror: the page keeps a cloud library's files under the
// data folder's "Cloud libraries/<provider>", each with its etag in a hidden side file
// beside it, and its sync state in ".state.json". Every call runs on the library queue.
#include "platform/Bytes.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class ShellCloud {
  public:
    struct MirrorFile {
        Bytes data;
        // Empty when the side file is missing or unreadable.
        std::string etag;
    };

    explicit ShellCloud(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}

    // The paths of these calls are library paths; a bad one fails with "invalid_path" and an
    // unknown provider with CloudError "invalid".
    // Nothing when the file cannot be read.
    std::optional<MirrorFile> readMirrorFile(const std::string& provider, const std::string& path) const;
    // Removes the old etag, replaces the file, then writes the new etag: a failure part-way
    // leaves no etag, never one of another version.
    void writeMirrorFile(const std::string& provider, const std::string& path, ByteView data,
                         const std::string& etag) const;
    // Removes the file and its etag; a missing one is already gone.
    void deleteMirrorFile(const std::string& provider, const std::string& path) const;
    // The library paths of the mirror's files, hidden ones left out, in order.
    std::vector<std::string> mirrorFilePaths(const std::string& provider) const;
    // Nothing when there is no readable saved state; never fails.
    std::optional<std::string> loadMirrorState(const std::string& provider) const;
    void saveMirrorState(const std::string& provider, const std::string& state) const;

  private:
    std::filesystem::path dataFolder;
};

} // namespace quorin
