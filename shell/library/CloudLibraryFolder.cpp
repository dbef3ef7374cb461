/*
 * Maps a cloud provider to its local library folder under the data folder and resolves library
 * paths inside it. Asking for the folder also creates it, so even a path lookup can write to disk.
 */
#include "shell/library/CloudLibraryFolder.hpp"

#include "platform/Files.hpp"
#include "shell/CloudError.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

namespace quorin {

std::optional<std::string> cloudProviderByKind(std::string_view kind) {
    if (kind == "dropbox") return "dropbox";
    if (kind == "gdrive") return "googleDrive";
    return std::nullopt;
}

std::filesystem::path cloudLibraryFolder(const std::filesystem::path& dataFolder, std::string_view provider) {
    if (provider != "dropbox" && provider != "googleDrive")
        throw CloudError("invalid", std::string(texts::notAProvider));
    auto folder = dataFolder / "Cloud libraries" / provider;
    files::createFolders(folder);
    return folder;
}

std::filesystem::path libraryRelativePathCheck(const std::filesystem::path& dataFolder,
                                               std::string_view provider, const std::string& path) {
    // The path is checked before the folder is created, so a refused one leaves nothing behind.
    // Only a leading dot of the whole path is tested here, as in ".trash/a".
    if (!LibraryPaths::isValid(path) || path.starts_with("."))
        throw LibraryError(LibraryError::Code::invalidPath, std::string(texts::invalidLibraryPath), path);
    return cloudLibraryFolder(dataFolder, provider) / path;
}

} // namespace quorin
