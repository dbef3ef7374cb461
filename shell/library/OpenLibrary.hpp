#pragma once
// The library this device has open: its folder, the manifest with its key header, the encrypted
// view while the key is at hand, and the watcher of the folder. It opens on demand, takes in a
// manifest that changed, tells the page what it is, finds attachment files, and hands the open
// library's file system to the operations that need it. Runs on the library queue only.
#include "platform/Json.hpp"
#include "shell/library/AttachmentPlace.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/LibraryChoice.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryDescription.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryKeyring.hpp"
#include "shell/library/LibraryWatcher.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class EncryptedFS;

// The watcher's change records, sorted by path.
using LibraryChanges = std::vector<LibraryWatcher::Change>;

class OpenLibrary {
  public:
    using OnChanges = std::function<void(const LibraryChanges&)>;
    using OnCloudWant = std::function<void(const std::string& path)>;

    // The two hooks belong to the owner, which sets them as it likes; they are read at each call.
    OpenLibrary(const LibraryEnvironment& env, LibraryChoice& choice, const LibraryKeyring& keys,
                const OnChanges& onChanges, const OnCloudWant& onCloudWant);
    // Stops the watcher, so that none of its callbacks comes after this.
    ~OpenLibrary();
    OpenLibrary(const OpenLibrary&) = delete;
    OpenLibrary& operator=(const OpenLibrary&) = delete;

    // State, as the operations leave it.
    const std::shared_ptr<FolderFS>& base() const { return base_; }
    const std::shared_ptr<EncryptedFS>& enc() const { return enc_; }
    const std::optional<json::Json>& manifest() const { return manifest_; }
    const std::optional<std::string>& manifestEtag() const { return manifestEtag_; }
    const std::optional<LibraryCrypto::Header>& header() const { return header_; }
    const std::shared_ptr<LibraryWatcher>& watcher() const { return watcher_; }
    // The manifest's "libraryId"; empty without one.
    std::string libraryId() const;

    // Opens the stored library again: its folder, manifest, key and watcher.
    void openLibrary();
    void closeLibrary();
    // The open folder, or else the stored place's folder, opened without its manifest.
    std::shared_ptr<FolderFS> reachFolder();
    void adoptManifest(const json::Json& manifest, const std::optional<std::string>& etag);
    // The kept key of the open library, when it is encrypted.
    std::optional<Bytes> rememberedKey() const;
    void startWatcher();
    void stopWatcher();
    // What the host wrote or removed itself is taken into the watcher's state, so that it is
    // never reported as a change.
    void recordKnown(const std::string& path, const std::string& etag);
    void forgetKnown(const std::string& path);
    // The open library's file system: the encrypted one when protected, else the folder.
    std::shared_ptr<LibraryFS> requireFS();

    LibraryDescription libraryDescriptionForPage();
    // Where the attachment file of a content hash is, or none.
    std::optional<AttachmentPlace> attachmentPlace(const std::string& hash);

  private:
    std::vector<LibraryEntry> watchedEntries(FolderFS& bound);
    void handleChanges(const LibraryChanges& changes);

    const LibraryEnvironment& env;
    LibraryChoice& choice;
    const LibraryKeyring& keys;
    const OnChanges& onChanges;
    const OnCloudWant& onCloudWant;

    std::shared_ptr<FolderFS> base_;
    std::shared_ptr<EncryptedFS> enc_;
    std::optional<json::Json> manifest_;
    std::optional<std::string> manifestEtag_;
    std::optional<LibraryCrypto::Header> header_;
    std::shared_ptr<LibraryWatcher> watcher_;
};

} // namespace quorin
