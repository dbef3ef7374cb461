/*
 * Opens a library folder directly and returns one note's text. The manifest decides the way: with
 * an encryption header the note is read through EncryptedFS, otherwise straight from the folder.
 */
#include "tests/process/LibraryReader.hpp"

#include "platform/LocalCloudItems.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/LibraryManifest.hpp"

namespace quorin::testing {

std::filesystem::path deviceLibraryFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / "Documents" / "Quorin Library";
}

std::optional<std::string> readLibraryNote(const std::filesystem::path& dataFolder, const std::string& path,
                                           const std::optional<std::string>& passphrase) {
    try {
        auto folder =
            std::make_shared<FolderFS>(deviceLibraryFolder(dataFolder), std::make_shared<LocalCloudItems>());
        std::shared_ptr<LibraryFS> fs = folder;
        // Read from the plain folder even for an encrypted library, because the header in it is
        // needed to get the key.
        const auto manifest = readManifest(*folder);
        if (!manifest) return std::nullopt;
        if (const auto header = manifestHeader(manifest->manifest)) {
            if (!passphrase) return std::nullopt;
            // A passphrase that does not unwrap the key gives nothing, just like a missing note,
            // so callers that poll simply try again.
            const auto key = LibraryCrypto::unwrapKey(*header, *passphrase);
            if (!key) return std::nullopt;
            fs = std::make_shared<EncryptedFS>(folder, *key);
        }
        const auto read = fs->read(path);
        if (!read) return std::nullopt;
        return toString(read->data);
    } catch (const std::exception&) {
        // A library half set up, or a note being written, reads as nothing yet.
        return std::nullopt;
    }
}

} // namespace quorin::testing
