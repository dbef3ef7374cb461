/*
 * Lets a test arrange a library's folder and its stored record directly, start or run the job
 * through the service parts, and then compare the result both on disk and through the service.
 * Sealed names depend on the library key, so the helpers that deal with sealed files take the key
 * and must be given the one the library was made with. Files maps a path relative to the device
 * folder to its content.
 */
#pragma once
// A device library for the encryption job: its files laid out plain or sealed by hand,
// and the folder read back as it lies on disk.
#include "LibraryServiceFixture.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/EncryptedFS.hpp"

#include <map>
#include <sys/stat.h>

namespace quorin::testing {

using Files = std::map<std::string, std::string>;

inline const std::string noteId = "01HK153X000000000000000001";
// Built from noteId during initialisation, so it has to stay below it, as does versionPath.
inline const std::string notePath = "notes/" + noteId + ".qnote";
inline const std::string versionPath = "history/" + noteId + "/1704067200000.qver";
inline const std::string otherNote = "notes/01HK153X000000000000000002.qnote";

// An attachment is named by the SHA-256 of its content, in a folder named by the first two hex
// digits. Equal content therefore gives an equal path.
inline std::string contentPath(const std::string& content) {
    auto hash = crypto::hex(crypto::sha256(asBytes(content)));
    return "files/" + hash.substr(0, 2) + "/" + hash;
}

class LibraryEncryptionJobTest : public LibraryPartsTest {
  protected:
    void putPlain(const Files& content) const {
        for (const auto& [path, text] : content) {
            fs::create_directories((deviceFolder / path).parent_path());
            std::ofstream(deviceFolder / path, std::ios::binary) << text;
        }
    }
    void putSealed(const Files& content, ByteView key) const {
        EncryptedFS sealed(std::make_shared<FolderFS>(deviceFolder, cloud), key);
        for (const auto& [path, text] : content)
            sealed.write(path, asBytes(text), IfMatch::none());
    }
    std::string storedPathOf(const std::string& plainPath, ByteView key) const {
        return EncryptedFS(std::make_shared<FolderFS>(deviceFolder, cloud), key).storedPath(plainPath);
    }
    // Text sealed as the file at storedPath would be.
    std::string sealedFor(const std::string& storedPath, const std::string& text, ByteView key) const {
        // Takes the stored name, not the plain one, so a test can seal text for one file and then
        // lay it down under another name, as a conflict copy needs.
        EncryptedFS sealer(std::make_shared<FolderFS>(deviceFolder, cloud), key);
        return toString(sealer.sealForStore(storedPath, asBytes(text)));
    }
    // A protected library, unlocked, with the given job recorded.
    Protected protectedWithJob(const std::string& job) {
        auto library = protectedDeviceLibrary("secret", true);
        // Comes second because the record needs the id of the library just made.
        putStored({{"v", 1}, {"kind", "device"}, {"libraryId", library.id}, {"encryptionJob", job}});
        return library;
    }
    // Every file of the folder by path, without the manifest and the host's temporary files.
    Files filesOnDisk() const {
        Files found;
        for (const auto& item : fs::recursive_directory_iterator(deviceFolder)) {
            auto relative = fs::relative(item.path(), deviceFolder).string();
            // Both checks look at the path from the device folder, so they skip names at its top
            // level; a file of the same name deeper down is still returned.
            if (item.is_regular_file() && !relative.starts_with(".quorin") &&
                relative != "quorin-library.json")
                found[relative] = contents(item.path());
        }
        return found;
    }
    void expectReadable(const Files& content) {
        for (const auto& [path, text] : content) {
            std::optional<ReadResult> read;
            // A read that throws leaves the optional empty, and the assertion below then ends this
            // helper, though not the calling test.
            EXPECT_NO_THROW(read = on([&] { return parts->files.readFile(path); })) << path;
            ASSERT_TRUE(read) << path;
            EXPECT_EQ(toString(read->data), text) << path;
        }
    }
    void recordJob(const std::string& job) {
        on([&] {
            // Changes a copy of the current record, so its other fields survive. A choice must
            // already be stored.
            auto next = *parts->choice.stored();
            next.encryptionJob = job;
            parts->choice.saveStored(next);
        });
    }
    void setDownloaded(const std::string& path, bool downloaded) {
        // Expects the path as it lies on disk; for a sealed file that is the result of
        // storedPathOf.
        cloud->setStatus((deviceFolder / path).string(), {downloaded, false, !downloaded});
    }
    json::Json encryptionOnDisk() const {
        return json::parse(files::readAll(deviceFolder / "quorin-library.json"))["encryption"];
    }
    // Comparing the number before and after a job tells a file left in place from one replaced by
    // a new file.
    static ino_t inode(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }
};

} // namespace quorin::testing
