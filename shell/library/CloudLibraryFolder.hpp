#pragma once
// The local folder that mirrors a cloud-drive library, and library paths inside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// The provider that keeps a cloud-drive kind's library: "dropbox" for "dropbox", "googleDrive"
// for "gdrive"; none for the other kinds.
std::optional<std::string> cloudProviderByKind(std::string_view kind);

// dataFolder/"Cloud libraries"/provider, created with its parents. The providers are
// "dropbox" and "googleDrive"; any other fails with CloudError "invalid" "Not a provider.".
std::filesystem::path cloudLibraryFolder(const std::filesystem::path& dataFolder, std::string_view provider);

// Where a library path lies in the provider's folder. A path that is not a valid library
// path or begins with "." fails with "invalid_path" "Invalid library path." and the path.
std::filesystem::path libraryRelativePathCheck(const std::filesystem::path& dataFolder,
                                               std::string_view provider, const std::string& path);

} // namespace quorin
