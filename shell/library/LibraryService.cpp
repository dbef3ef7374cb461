/*
 * Forwards the calls made on one library object to the parts that hold the state and do the work.
 * Opening, closing and describing go to the open library, while choosing and forgetting a place go
 * to setup, which drives the open library itself. Moves, file operations, the stored choice and
 * passphrases have parts of their own. Nothing is caught here, so an error thrown by a part
 * reaches the caller as it is.
 */
#include "shell/library/LibraryService.hpp"

namespace quorin {

// Token is private, so outside code can't name it to construct a service. The constructor still
// has to be public because std::make_shared calls it from outside the class.
std::shared_ptr<LibraryService> LibraryService::make(Environment environment) {
    return std::make_shared<LibraryService>(Token{}, std::move(environment));
}

// onChanges, onCloudWant and iterations are declared before parts in the class, so they are
// already constructed when parts receives them. Declaring parts above them would hand over members
// that don't exist yet.
LibraryService::LibraryService(Token, Environment environment)
    : parts(std::move(environment), onChanges, onCloudWant, iterations) {}

void LibraryService::start() {
    parts.setup.start();
}

// Goes straight to the open library and leaves the stored choice alone; forgetLibrary() goes
// through setup because it also clears that choice and the session key.
void LibraryService::closeLibrary() {
    parts.open.closeLibrary();
}

void LibraryService::forgetLibrary() {
    parts.setup.forgetLibrary();
}

LibraryDescription LibraryService::libraryDescriptionForPage() {
    return parts.open.libraryDescriptionForPage();
}

LibraryDescription LibraryService::setUpLibrary(const std::string& kind,
                                                const std::optional<std::filesystem::path>& chosen) {
    return parts.setup.setUpLibrary(kind, chosen);
}

LibraryDescription LibraryService::useCloudLibrary(const std::string& kind, const std::string& libraryId) {
    return parts.setup.useCloudLibrary(kind, libraryId);
}

LibraryDescription LibraryService::requestMove(const std::string& kind,
                                               const std::optional<std::filesystem::path>& chosen) {
    return parts.jobs.requestMove(kind, chosen);
}

std::shared_ptr<FolderFS> LibraryService::placeFS(const std::string& kind) const {
    return parts.choice.placeFS(kind);
}

std::optional<AttachmentPlace> LibraryService::attachmentPlace(const std::string& hash) {
    return parts.open.attachmentPlace(hash);
}

// Uses nothing but the given place and the sleeper, not the open library or the choice, which is
// what lets a caller block here off the queue.
std::optional<AttachmentReader> LibraryService::openAttachment(const AttachmentPlace& place) const {
    return openAttachmentReader(place, parts.env.sleeper);
}

std::vector<LibraryEntry> LibraryService::listEntries(const std::string& folder) {
    return parts.files.listEntries(folder);
}

std::optional<ReadResult> LibraryService::readFile(const std::string& path) {
    return parts.files.readFile(path);
}

WriteResult LibraryService::writeFile(const std::string& path, ByteView data, const IfMatch& ifMatch) {
    return parts.files.writeFile(path, data, ifMatch);
}

// Takes a plain optional etag where writeFile() takes an IfMatch: an IfMatch can also demand that
// the file be absent, a condition with no use for a removal.
void LibraryService::removeFile(const std::string& path, const std::optional<std::string>& ifMatch) {
    parts.files.removeFile(path, ifMatch);
}

std::vector<ConflictVersion> LibraryService::fileConflictVersions(const std::string& path) {
    return parts.files.fileConflictVersions(path);
}

void LibraryService::resolveFileConflicts(const std::string& path,
                                          const std::vector<std::string>& versionIds) {
    parts.files.resolveFileConflicts(path, versionIds);
}

void LibraryService::startFileDownloads(const std::vector<json::Json>& values) {
    parts.files.startFileDownloads(values);
}

// The scan runs before this returns, so onChanges may be called from inside it. A listing that
// fails is swallowed by the watcher and looks to the caller like no change.
void LibraryService::rescan() {
    if (auto watcher = parts.open.watcher()) watcher->scan();
}

LibraryJournal& LibraryService::journal() {
    return parts.choice.journal();
}

bool LibraryService::unlock(const std::string& passphrase) {
    return parts.passphrases.unlock(passphrase);
}

void LibraryService::setPassphrase(const std::optional<std::string>& passphrase) {
    parts.passphrases.setPassphrase(passphrase);
}

bool LibraryService::changePassphrase(const std::string& oldPassphrase, const std::string& newPassphrase) {
    return parts.passphrases.changePassphrase(oldPassphrase, newPassphrase);
}

} // namespace quorin
