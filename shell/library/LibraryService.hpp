#pragma once
// The one object that owns this device's library: the stored choice of where it lives, the
// open folder with its manifest and key header, the encrypted view while the key is at
// hand, the watcher and the journal. Every operation runs on the library queue and only
// there; callers hop onto it first. The owner makes one with make() and keeps it until
// the program ends; tests make many over temporary folders.
#include "platform/ActivityGuard.hpp"
#include "platform/Clock.hpp"
#include "platform/CloudItems.hpp"
#include "platform/Json.hpp"
#include "platform/Keychain.hpp"
#include "platform/Log.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "shell/library/AttachmentPlace.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/KeychainItems.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryJournal.hpp"
#include "shell/library/LibraryStored.hpp"
#include "shell/library/LibraryWatcher.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class EncryptedFS;

class LibraryService : public std::enable_shared_from_this<LibraryService> {
  public:
    struct Environment {
        std::filesystem::path dataFolder;
        std::filesystem::path documentsFolder;
        // Places under it are shown as "~/...".
        std::filesystem::path homeFolder;
        // The configured data folder's standardised path, which keeps keychain items apart.
        std::optional<std::string> customDataFolder;
        Keychain& keychain;
        std::shared_ptr<CloudItems> cloud;
        Clock& clock;
        Sleeper& sleeper;
        ActivityGuard& activity;
        // "com.quorin.library"; it must outlive the service.
        SerialQueue& queue;
        // The watcher's run loop on that queue, folder events and the application's activity.
        LibraryWatcher::Platform watching;
    };

    // Change records of the watcher: "path" and "kind".
    using Changes = std::vector<LibraryWatcher::Change>;

    // Where a place's library folder is, and how a chosen folder is remembered.
    struct ResolvedPlace {
        std::filesystem::path folder;
        std::optional<std::string> bookmark;
        std::optional<std::string> sub;
    };

    static constexpr std::int64_t defaultIterations = 600'000;
    static constexpr std::string_view deviceFolderName = "Quorin Library";
    static constexpr std::string_view storedFileName = "library.json";
    static constexpr std::string_view writeActivity = "quorin-library-write";

    static std::shared_ptr<LibraryService> make(Environment environment);
    // Stops the watcher: let the last owner go on the queue.
    ~LibraryService();
    LibraryService(const LibraryService&) = delete;
    LibraryService& operator=(const LibraryService&) = delete;

    SerialQueue& queue() const { return env.queue; }

    // Set by the places; called on the queue.
    std::function<void(const Changes&)> onChanges;
    std::function<void(const std::string& path)> onCloudWant;
    // PBKDF2 iterations of every key header made here.
    std::int64_t iterations = defaultIterations;

    // State, as the operations leave it.
    const std::optional<Stored>& stored() const { return stored_; }
    const std::shared_ptr<FolderFS>& base() const { return base_; }
    const std::shared_ptr<EncryptedFS>& enc() const { return enc_; }
    const std::optional<json::Json>& manifest() const { return manifest_; }
    const std::optional<std::string>& manifestEtag() const { return manifestEtag_; }
    const std::optional<LibraryCrypto::Header>& header() const { return header_; }
    const std::shared_ptr<LibraryWatcher>& watcher() const { return watcher_; }
    bool opened() const { return opened_; }

    // Once per process: open the stored library, finish a recorded move, resume a pending
    // encryption job.
    void start();
    void closeLibrary();
    // Forgets the choice, the open library and its journal file.
    void forgetLibrary();
    std::optional<Stored> loadStored() const;
    void saveStored(std::optional<Stored> value);
    // The journal of the stored library; "not_set_up" without one.
    LibraryJournal& journal();

    // Places.
    std::filesystem::path iCloudDocumentsFolder() const;
    std::optional<std::filesystem::path> locate(const std::string& kind,
                                                const std::optional<std::string>& bookmark,
                                                const std::optional<std::string>& sub) const;
    ResolvedPlace resolvePlace(const std::string& kind,
                               const std::optional<std::filesystem::path>& chosen) const;
    std::shared_ptr<FolderFS> placeFS(const std::string& kind) const;
    std::optional<AttachmentPlace> attachmentPlace(const std::string& hash);
    std::string placeDisplayPath(const Stored& stored) const;
    // "kind", "displayPath", "available", "encrypted", "locked", "configured".
    json::Json libraryDescriptionForPage();

    // Setting up and opening.
    json::Json setUpLibrary(const std::string& kind, const std::optional<std::filesystem::path>& chosen);
    std::string adoptOrCreateLibrary(FolderFS& fs);
    json::Json useCloudLibrary(const std::string& kind, const std::string& libraryId);
    void openLibrary();
    void adoptManifest(const json::Json& manifest, const std::optional<std::string>& etag);
    std::optional<Bytes> rememberedKey() const;
    void resumeEncryptionJob();
    void startWatcher();
    std::vector<LibraryEntry> watchedEntries(FolderFS& bound);
    void handleChanges(const Changes& changes);
    // The open library's file system: the encrypted one when protected, else the folder.
    std::shared_ptr<LibraryFS> requireFS();

    // Moving.
    json::Json requestMove(const std::string& kind, const std::optional<std::filesystem::path>& chosen);
    void runMove();

    // The page's file operations on the open library.
    static json::Json listingRecord(const LibraryEntry& entry);
    json::Json listEntries(const std::string& folder);
    std::optional<ReadResult> readFile(const std::string& path);
    WriteResult writeFile(const std::string& path, ByteView data, const IfMatch& ifMatch);
    void removeFile(const std::string& path, const std::optional<std::string>& ifMatch);
    std::vector<ConflictVersion> fileConflictVersions(const std::string& path);
    void resolveFileConflicts(const std::string& path, const std::vector<std::string>& versionIds);
    void startFileDownloads(const std::vector<json::Json>& values);
    void updateManifest(const std::function<json::Json(json::Json)>& transform);

    // Passphrases.
    bool unlock(const std::string& passphrase);
    void setPassphrase(const std::optional<std::string>& passphrase);
    bool changePassphrase(const std::string& oldPassphrase, const std::string& newPassphrase);
    void runEncryptionJob();

    // Keeps the library key of an id in the keychain, or for this process only when the
    // keychain refuses it. Never in a file.
    void keepKey(const std::string& libraryId, ByteView key);
    // Deletes the key of an id from the keychain and from this process.
    void forgetKey(const std::string& libraryId);

  private:
    struct Token {};

  public:
    LibraryService(Token, Environment environment);

  private:
    std::filesystem::path storedPath() const;
    std::filesystem::path deviceLibraryFolder() const;
    void createDataFolder() const;
    std::string libraryId() const;
    // Writes into the open folder would create a folder that has gone (an unplugged
    // drive) on another disk: refuse them instead.
    void requireRoot() const;
    void recordKnown(const std::string& path, const std::string& etag);
    void forgetKnown(const std::string& path);
    LibraryCrypto::Header rewrapKey(ByteView key, const std::string& passphrase) const;
    void setEncryption(const json::Json& value);
    bool isOnQueue() const;

    Environment env;
    KeychainItems keychain;
    Log log{"com.quorin.library", "service"};

    std::optional<Stored> stored_;
    std::shared_ptr<FolderFS> base_;
    std::shared_ptr<EncryptedFS> enc_;
    std::optional<json::Json> manifest_;
    std::optional<std::string> manifestEtag_;
    std::optional<LibraryCrypto::Header> header_;
    std::shared_ptr<LibraryWatcher> watcher_;
    std::unique_ptr<LibraryJournal> journalStore;
    bool opened_ = false;
    // Keys the keychain refused, by library id, for this process only.
    std::map<std::string, Bytes> sessionKeys;
};

} // namespace quorin
