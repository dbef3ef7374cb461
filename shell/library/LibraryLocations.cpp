#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/Unicode.hpp"
#include "shell/library/CloudLibraryFolder.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/FriendlyLocation.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <unistd.h>

namespace quorin {
namespace {

using Code = LibraryError::Code;

// Linux has no security-scoped bookmarks: a chosen folder is remembered by its absolute
// path, and it resolves while a folder is there.
std::optional<std::string> makeBookmark(const std::filesystem::path& folder) {
    std::error_code error;
    auto path = std::filesystem::absolute(folder, error).lexically_normal();
    if (error || !std::filesystem::is_directory(path, error)) return std::nullopt;
    auto text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return base64::encode(asBytes(text));
}

std::optional<std::filesystem::path> resolveBookmark(const std::string& bookmark) {
    auto data = base64::decode(bookmark);
    if (!data) return std::nullopt;
    auto text = toString(*data);
    if (!unicode::isValidUtf8(text) || text.find('\0') != std::string::npos) return std::nullopt;
    std::filesystem::path path(text);
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::is_directory(path, error)) return std::nullopt;
    return path;
}

// What a chosen folder holds, leaving out the desktop's and our own bookkeeping.
std::vector<std::string> countedNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        auto name = it->path().filename().string();
        if (name == ".DS_Store" || name == "Icon\r" || name.starts_with(".quorin")) continue;
        names.push_back(std::move(name));
    }
    return names;
}

bool isContentHash(std::string_view text) {
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> cloudProviderByKind(std::string_view kind) {
    if (kind == "dropbox") return "dropbox";
    if (kind == "gdrive") return "googleDrive";
    return std::nullopt;
}

bool isReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

std::string attachmentPath(const std::string& name) {
    return "files/" + name.substr(0, 2) + "/" + name;
}

} // namespace

std::filesystem::path LibraryService::deviceLibraryFolder() const {
    return env.documentsFolder / deviceFolderName;
}

std::filesystem::path LibraryService::iCloudDocumentsFolder() const {
    // No iCloud Drive reaches Linux.
    throw LibraryError(Code::unavailable, std::string(texts::iCloudSignedOut), "signed_out");
}

std::optional<std::filesystem::path> LibraryService::locate(const std::string& kind,
                                                            const std::optional<std::string>& bookmark,
                                                            const std::optional<std::string>& sub) const {
    if (kind == "device") return deviceLibraryFolder();
    if (kind == "icloud") {
        try {
            return iCloudDocumentsFolder();
        } catch (const LibraryError&) {
            return std::nullopt;
        }
    }
    if (kind != "folder" || !bookmark) return std::nullopt;
    auto scope = resolveBookmark(*bookmark);
    if (!scope) return std::nullopt;
    if (sub && !sub->empty()) return *scope / *sub;
    return scope;
}

LibraryService::ResolvedPlace
LibraryService::resolvePlace(const std::string& kind,
                             const std::optional<std::filesystem::path>& chosen) const {
    if (kind == "device") return {deviceLibraryFolder(), std::nullopt, std::nullopt};
    if (kind == "icloud") return {iCloudDocumentsFolder(), std::nullopt, std::nullopt};
    if (kind != "folder") throw LibraryError(Code::invalidArgument, std::string(texts::unknownLibraryKind));
    if (!chosen) throw LibraryError(Code::invalidArgument, std::string(texts::noFolderChosen));
    auto bookmark = makeBookmark(*chosen);
    if (!bookmark)
        throw LibraryError(Code::unavailable, std::string(texts::cantKeepUsingFolder), "not_writable");
    auto names = countedNames(*chosen);
    if (names.empty() || std::ranges::find(names, manifestFileName) != names.end())
        return {*chosen, bookmark, std::nullopt};
    return {*chosen / deviceFolderName, bookmark, std::string(deviceFolderName)};
}

std::shared_ptr<FolderFS> LibraryService::placeFS(const std::string& kind) const {
    std::filesystem::path folder;
    if (kind == "device") folder = deviceLibraryFolder();
    if (kind == "icloud") {
        try {
            folder = iCloudDocumentsFolder();
        } catch (const LibraryError&) {
            // The page is told only that the place can't be reached.
        }
    }
    if (folder.empty()) throw LibraryError(Code::unavailable, std::string(texts::placeUnreachable));
    files::createFolders(folder);
    return std::make_shared<FolderFS>(folder, env.cloud);
}

std::optional<AttachmentPlace> LibraryService::attachmentPlace(const std::string& hash) {
    if (!isContentHash(hash)) return std::nullopt;

    if (auto provider = stored_ ? cloudProviderByKind(stored_->kind) : std::nullopt) {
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

std::string LibraryService::placeDisplayPath(const Stored& stored) const {
    if (stored.kind == "icloud") return std::string(texts::iCloudDriveQuorin);
    if (stored.kind == "device") return friendlyLocation(deviceLibraryFolder(), env.homeFolder);
    auto folder = locate(stored.kind, stored.bookmark, stored.sub);
    if (!folder) return std::string(texts::aFolderYouChose);
    return friendlyLocation(*folder, env.homeFolder);
}

json::Json LibraryService::libraryDescriptionForPage() {
    if (!stored_) {
        return {{"kind", "device"},   {"displayPath", ""}, {"available", false},
                {"encrypted", false}, {"locked", false},   {"configured", false}};
    }
    if (cloudProviderByKind(stored_->kind)) {
        auto name = stored_->kind == "dropbox" ? texts::dropboxName : texts::googleDriveName;
        return {{"kind", stored_->kind}, {"displayPath", name}, {"available", true},
                {"encrypted", false},    {"locked", false},     {"configured", true}};
    }
    if (!manifest_) openLibrary();
    return {{"kind", stored_->kind},           {"displayPath", placeDisplayPath(*stored_)},
            {"available", base_ && manifest_}, {"encrypted", header_.has_value()},
            {"locked", header_ && !enc_},      {"configured", true}};
}

} // namespace quorin
