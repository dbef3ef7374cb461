#pragma once
// The one object that owns this device's library, as its callers see it: the router's library
// and journal methods, the places (start, description, forgetting, attachments, change reports)
// and the host (closing on quit). Its parts do the work (LibraryParts). Every operation runs on
// the library queue and only there; callers hop onto it first. The owner makes one with make()
// and lets it go on the queue.
#include "platform/Json.hpp"
#include "platform/SerialQueue.hpp"
#include "shell/library/AttachmentPlace.hpp"
#include "shell/library/AttachmentReader.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/LibraryDescription.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryFS.hpp"
#include "shell/library/LibraryJournal.hpp"
#include "shell/library/LibraryParts.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class LibraryService {
    struct Token {};

  public:
    using Environment = LibraryEnvironment;
    using Changes = LibraryChanges;

    static std::shared_ptr<LibraryService> make(Environment environment);
    LibraryService(Token, Environment environment);
    LibraryService(const LibraryService&) = delete;
    LibraryService& operator=(const LibraryService&) = delete;

    SerialQueue& queue() const { return parts.env.queue; }

    static constexpr std::int64_t defaultIterations = LibraryPassphrases::defaultIterations;

    // Set by the places; called on the queue.
    std::function<void(const Changes&)> onChanges;
    std::function<void(const std::string& path)> onCloudWant;
    // PBKDF2 iterations of every key header made here.
    std::int64_t iterations = defaultIterations;

    // Once per process: open the stored library, finish a recorded move, resume a pending
    // encryption job.
    void start();
    void closeLibrary();
    // Forgets the choice, the open library and its journal file.
    void forgetLibrary();

    LibraryDescription libraryDescriptionForPage();
    LibraryDescription setUpLibrary(const std::string& kind,
                                    const std::optional<std::filesystem::path>& chosen);
    LibraryDescription useCloudLibrary(const std::string& kind, const std::string& libraryId);
    LibraryDescription requestMove(const std::string& kind,
                                   const std::optional<std::filesystem::path>& chosen);
    // A fixed place ("device" or "icloud") the page looks into before setting up or moving there.
    std::shared_ptr<FolderFS> placeFS(const std::string& kind) const;
    std::optional<AttachmentPlace> attachmentPlace(const std::string& hash);
    // The length and a range reader of the attachment at a place, waiting a bounded time for it
    // to arrive. Runs on the caller's thread, off the queue, and blocks while it waits.
    std::optional<AttachmentReader> openAttachment(const AttachmentPlace& place) const;

    // The page's file operations on the open library.
    std::vector<LibraryEntry> listEntries(const std::string& folder);
    std::optional<ReadResult> readFile(const std::string& path);
    WriteResult writeFile(const std::string& path, ByteView data, const IfMatch& ifMatch);
    void removeFile(const std::string& path, const std::optional<std::string>& ifMatch);
    std::vector<ConflictVersion> fileConflictVersions(const std::string& path);
    void resolveFileConflicts(const std::string& path, const std::vector<std::string>& versionIds);
    void startFileDownloads(const std::vector<json::Json>& values);
    // Lists the open library now and reports what changed; nothing while none is watched.
    void rescan();
    // The journal of the stored library; "not_set_up" without one.
    LibraryJournal& journal();

    bool unlock(const std::string& passphrase);
    void setPassphrase(const std::optional<std::string>& passphrase);
    bool changePassphrase(const std::string& oldPassphrase, const std::string& newPassphrase);

  private:
    LibraryParts parts;
};

} // namespace quorin
