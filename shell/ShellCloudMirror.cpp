/*
 * Keeps local copies of a cloud library's files, each with its etag in a side file, and one
 * saved-state text per provider. Paths from callers go through libraryRelativePathCheck before the
 * disk is touched, and the side file's place is computed from the checked path by
 * cloud::mirrorSidecar, so reading, writing and deleting agree on it. Failed reads become empty
 * results, while failed writes and deletes throw.
 */
#include "shell/ShellCloud.hpp"

#include "platform/Files.hpp"
#include "platform/Unicode.hpp"
#include "shell/cloud/MirrorWrite.hpp"
#include "shell/library/CloudLibraryFolder.hpp"
#include "shell/library/LibraryPaths.hpp"

#include <algorithm>

namespace quorin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view stateFileName = ".state.json";

// The file's text, or nothing when it cannot be read or is not UTF-8.
std::optional<std::string> readText(const fs::path& file) {
    try {
        auto text = toString(files::readAll(file));
        if (!unicode::isValidUtf8(text)) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<ShellCloud::MirrorFile> ShellCloud::readMirrorFile(const std::string& provider,
                                                                 const std::string& path) const {
    // Stays outside the try, so a bad path or provider reaches the caller as an error and is not
    // mistaken for an unreadable file.
    const auto file = libraryRelativePathCheck(dataFolder, provider, path);
    Bytes data;
    try {
        data = files::readAll(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return MirrorFile{std::move(data), readText(cloud::mirrorSidecar(file)).value_or("")};
}

void ShellCloud::writeMirrorFile(const std::string& provider, const std::string& path, ByteView data,
                                 const std::string& etag) const {
    const auto file = libraryRelativePathCheck(dataFolder, provider, path);
    // The path may lie in a folder the mirror has not held so far, and the write needs it to
    // exist.
    files::createFolders(file.parent_path());
    cloud::replaceMirrorFile(
        file, data, etag, [](const fs::path& target, ByteView bytes) { files::writeAtomic(target, bytes); });
}

void ShellCloud::deleteMirrorFile(const std::string& provider, const std::string& path) const {
    const auto file = libraryRelativePathCheck(dataFolder, provider, path);
    // fs::remove returns false for a missing file and throws on other failures, so repeating a
    // delete passes. If the data cannot be removed, its etag stays with it.
    fs::remove(file);
    fs::remove(cloud::mirrorSidecar(file));
}

std::vector<std::string> ShellCloud::mirrorFilePaths(const std::string& provider) const {
    const auto folder = cloudLibraryFolder(dataFolder, provider);
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename().string().starts_with(".")) {
            // Without this the walk would still enter a hidden folder and list the files below it.
            it.disable_recursion_pending();
            continue;
        }
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (!it->is_regular_file() || it->is_symlink()) continue;
        auto relative = it->path().lexically_relative(folder).generic_string();
        if (LibraryPaths::isValid(relative)) paths.push_back(std::move(relative));
    }
    // Directory iteration has no defined order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::string> ShellCloud::loadMirrorState(const std::string& provider) const {
    try {
        // The folder lookup is inside the try as well, so its errors also read as no saved state.
        return readText(cloudLibraryFolder(dataFolder, provider) / stateFileName);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ShellCloud::saveMirrorState(const std::string& provider, const std::string& state) const {
    files::writeAtomic(cloudLibraryFolder(dataFolder, provider) / stateFileName, asBytes(state));
}

} // namespace quorin
