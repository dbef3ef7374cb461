/*
 * Finds the file that holds an attachment, named by its content hash. When the stored kind is a
 * cloud provider, the answer comes from that provider's local cache folder, and a file not there
 * yet is asked for while its path is handed out at once. Otherwise the open base folder answers;
 * with an encryption header the hash first becomes an opaque name, and the key travels with the
 * place.
 */
#include "shell/library/OpenLibrary.hpp"

#include "shell/library/CloudLibraryFolder.hpp"
#include "shell/library/EncryptedFS.hpp"

#include <algorithm>
#include <unistd.h>

namespace quorin {
namespace {

bool isContentHash(std::string_view text) {
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

std::string attachmentPath(const std::string& name) {
    // A name starting "ab12" lies at "files/ab/ab12…", the folder being its first two characters.
    return "files/" + name.substr(0, 2) + "/" + name;
}

} // namespace

std::optional<AttachmentPlace> OpenLibrary::attachmentPlace(const std::string& hash) {
    // Checked before any path is built, so separators and dots in the text never reach the file
    // system.
    if (!isContentHash(hash)) return std::nullopt;

    const auto& stored = choice.stored();
    if (auto provider = stored ? cloudProviderByKind(stored->kind) : std::nullopt) {
        std::optional<std::filesystem::path> cache;
        try {
            cache = cloudLibraryFolder(env.dataFolder, *provider);
        } catch (const std::exception&) {
            // Without its cache the choice is looked at as a folder library below.
        }
        if (cache) {
            auto rel = attachmentPath(hash);
            auto fs = std::make_shared<FolderFS>(*cache, env.cloud);
            bool present = false;
            try {
                present = isReadableFile(libraryRelativePathCheck(env.dataFolder, *provider, rel));
            } catch (const std::exception&) {
                // An unusable path is fetched like a missing file.
            }
            // The place is still returned below, so its path may have no file behind it yet.
            if (!present && onCloudWant) onCloudWant(rel);
            try {
                return AttachmentPlace{fs, fs->resolve(rel), rel, std::nullopt, true};
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
    }

    if (!base_ || !manifest_) return std::nullopt;
    std::optional<Bytes> key;
    std::string name = hash;
    if (header_) {
        key = rememberedKey();
        // Without the key neither the opaque name nor the content can be worked out.
        if (!key) return std::nullopt;
        try {
            name = EncryptedFS(base_, *key).opaqueName(EncryptedFS::OpaqueKind::file, hash);
        } catch (const std::exception&) {
            name = hash;
        }
    }
    auto rel = attachmentPath(name);
    try {
        return AttachmentPlace{base_, base_->resolve(rel), rel, std::move(key), false};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace quorin
