/*
 * Turns a stored or newly chosen place into a folder path. resolvePlace handles a new choice and
 * yields a folder, a bookmark and perhaps a sub-folder name; locate later rebuilds the path from
 * those stored parts, and placeDisplayPath words it for people. They differ on failure:
 * resolvePlace and placeFS throw, while locate returns nothing.
 */
#include "shell/library/LibraryChoice.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/Unicode.hpp"
#include "shell/library/FriendlyLocation.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>

namespace quorin {
namespace {

using Code = LibraryError::Code;

// Linux has no security-scoped bookmarks: a chosen folder is remembered by its absolute
// path, and it resolves while a folder is there.
std::optional<std::string> makeBookmark(const std::filesystem::path& folder) {
    std::error_code error;
    // Normalized as text only, so links in the path stay as chosen.
    auto path = std::filesystem::absolute(folder, error).lexically_normal();
    if (error || !std::filesystem::is_directory(path, error)) return std::nullopt;
    auto text = path.string();
    // /home/a/Books/ becomes /home/a/Books; the size test keeps the root as a single slash.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return base64::encode(asBytes(text));
}

std::optional<std::filesystem::path> resolveBookmark(const std::string& bookmark) {
    auto data = base64::decode(bookmark);
    if (!data) return std::nullopt;
    auto text = toString(*data);
    // A NUL byte would end the path early in system calls, so the folder checked could differ from
    // the text.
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
        // So a folder with nothing but .DS_Store in it counts as empty in resolvePlace.
        if (name == ".DS_Store" || name == "Icon\r" || name.starts_with(".quorin")) continue;
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::filesystem::path LibraryChoice::deviceLibraryFolder() const {
    return env.documentsFolder / deviceFolderName;
}

std::filesystem::path LibraryChoice::iCloudDocumentsFolder() const {
    // No iCloud Drive reaches Linux.
    throw LibraryError(Code::unavailable, std::string(texts::iCloudSignedOut), "signed_out");
}

std::optional<std::filesystem::path> LibraryChoice::locate(const std::string& kind,
                                                           const std::optional<std::string>& bookmark,
                                                           const std::optional<std::string>& sub) const {
    // The device folder is returned whether or not it exists; placeFS creates it.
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
    // Only the bookmarked folder has been checked; the sub-folder may not exist yet.
    if (sub && !sub->empty()) return *scope / *sub;
    return scope;
}

LibraryChoice::ResolvedPlace
LibraryChoice::resolvePlace(const std::string& kind,
                            const std::optional<std::filesystem::path>& chosen) const {
    if (kind == "device") return {deviceLibraryFolder(), std::nullopt, std::nullopt};
    if (kind == "icloud") return {iCloudDocumentsFolder(), std::nullopt, std::nullopt};
    if (kind != "folder") throw LibraryError(Code::invalidArgument, std::string(texts::unknownLibraryKind));
    if (!chosen) throw LibraryError(Code::invalidArgument, std::string(texts::noFolderChosen));
    // The bookmark is for the chosen folder itself, since makeBookmark needs an existing directory
    // and the sub-folder below may not be there yet.
    auto bookmark = makeBookmark(*chosen);
    if (!bookmark)
        throw LibraryError(Code::unavailable, std::string(texts::cantKeepUsingFolder), "not_writable");
    auto names = countedNames(*chosen);
    // An empty folder, or one that already holds a manifest, is used as it is. One holding just
    // photo.jpg gets a deviceFolderName sub-folder instead, so library files don't mix with the
    // others; the name is also returned as the sub-folder part for locate to join again.
    if (names.empty() || std::ranges::find(names, manifestFileName) != names.end())
        return {*chosen, bookmark, std::nullopt};
    return {*chosen / deviceFolderName, bookmark, std::string(deviceFolderName)};
}

std::shared_ptr<FolderFS> LibraryChoice::placeFS(const std::string& kind) const {
    // Stays empty for "folder" and for an iCloud failure, so both end in the same exception below.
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

std::string LibraryChoice::placeDisplayPath(const Stored& stored) const {
    // Answered before locate, which gives nothing for iCloud here and would lead to the text for a
    // chosen folder.
    if (stored.kind == "icloud") return std::string(texts::iCloudDriveQuorin);
    if (stored.kind == "device") return friendlyLocation(deviceLibraryFolder(), env.homeFolder);
    auto folder = locate(stored.kind, stored.bookmark, stored.sub);
    if (!folder) return std::string(texts::aFolderYouChose);
    return friendlyLocation(*folder, env.homeFolder);
}

} // namespace quorin
