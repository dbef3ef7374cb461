/*
 * Takes the stored choice of a library to an open file system and keeps that state current. The
 * optional members together tell the state: no manifest means not open, a manifest without a
 * header means plain, and a header without the encrypted view means locked. Opening finds the
 * folder, reads and adopts the manifest, then starts the watcher. The watcher's reports come back
 * through handleChanges, which adopts a changed manifest before it passes the records on to the
 * owner.
 */
#include "shell/library/OpenLibrary.hpp"

#include "shell/library/CloudLibraryFolder.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;

} // namespace

OpenLibrary::OpenLibrary(const LibraryEnvironment& env, LibraryChoice& choice, const LibraryKeyring& keys,
                         const OnChanges& onChanges, const OnCloudWant& onCloudWant)
    : env(env), choice(choice), keys(keys), onChanges(onChanges), onCloudWant(onCloudWant) {}

OpenLibrary::~OpenLibrary() {
    if (watcher_) watcher_->stop();
}

std::string OpenLibrary::libraryId() const {
    if (!manifest_) return {};
    return manifestLibraryId(*manifest_).value_or("");
}

// Returns quietly when a step fails. If the folder is found but its manifest can't be read, base_
// stays set without manifest_, and the next requireFS tries the whole opening again.
void OpenLibrary::openLibrary() {
    assert(env.queue.isCurrent());
    closeLibrary();
    const auto& stored = choice.stored();
    if (!stored) return;
    auto folder = choice.locate(stored->kind, stored->bookmark, stored->sub);
    if (!folder) return;
    base_ = std::make_shared<FolderFS>(*folder, env.cloud);
    auto read = readManifest(*base_);
    if (!read) return;
    // A manifest without an id leaves the stored choice and the journal as they are.
    if (auto id = manifestLibraryId(read->manifest); id && *id != stored->libraryId) {
        // The folder now holds another library: the choice and the journal follow it.
        auto next = *stored;
        next.libraryId = *id;
        choice.saveStored(std::move(next));
        choice.dropJournal();
    }
    // Adopting comes before the watcher starts, because its listings choose their view by header_
    // and enc_.
    adoptManifest(read->manifest, read->etag);
    base_->cleanTemp(env.clock.wallNow());
    startWatcher();
}

void OpenLibrary::closeLibrary() {
    stopWatcher();
    base_.reset();
    enc_.reset();
    manifest_.reset();
    manifestEtag_.reset();
    header_.reset();
}

// Leaves manifest_ unset when it has to open the folder itself, so a later requireFS still does a
// full opening.
std::shared_ptr<FolderFS> OpenLibrary::reachFolder() {
    if (base_) return base_;
    const auto& stored = choice.stored();
    auto folder = stored ? choice.locate(stored->kind, stored->bookmark, stored->sub) : std::nullopt;
    if (!folder) throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
    base_ = std::make_shared<FolderFS>(*folder, env.cloud);
    return base_;
}

// The order matters: libraryId() reads manifest_, and rememberedKey() reads header_ as well. The
// old encrypted view is dropped before the early returns, so a protected library whose key isn't
// at hand ends up locked and not served under a former key.
void OpenLibrary::adoptManifest(const json::Json& manifest, const std::optional<std::string>& etag) {
    manifest_ = manifest;
    manifestEtag_ = etag;
    header_ = manifestHeader(manifest);
    enc_.reset();
    if (!header_ || !base_) return;
    auto key = rememberedKey();
    if (!key) return;
    try {
        std::unique_ptr<NoteNameIndex> names;
        auto id = libraryId();
        // Without a library id, or with a data folder inside the library, the encrypted view gets
        // a null index.
        if (auto file = NoteNameIndex::placeFor(env.dataFolder, base_->root()); file && !id.empty())
            names = std::make_unique<NoteNameIndex>(std::move(*file), std::move(id), *key);
        enc_ = std::make_shared<EncryptedFS>(base_, *key, std::move(names));
    } catch (const std::exception&) {
        // A failure here leaves header_ set, so the library counts as locked and requireFS says
        // so.
        enc_.reset();
    }
}

std::optional<Bytes> OpenLibrary::rememberedKey() const {
    if (!header_) return std::nullopt;
    return keys.rememberedKey(*header_, libraryId());
}

// The watcher is stopped before this goes, so its callbacks may hold this plainly.
void OpenLibrary::startWatcher() {
    if (!base_) return;
    stopWatcher();
    std::optional<std::filesystem::path> localRoot;
    if (choice.stored() && choice.stored()->kind == "device") localRoot = base_->root();
    // The listing holds its own share of the folder, but reads header_ and enc_ afresh each time.
    // A newly adopted key therefore takes effect without a new watcher.
    auto list = [this, bound = base_] { return watchedEntries(*bound); };
    auto changes = [this](const LibraryChanges& records) { handleChanges(records); };
    watcher_ =
        LibraryWatcher::create(env.watching, std::move(localRoot), std::move(list), std::move(changes));
}

void OpenLibrary::stopWatcher() {
    // Dropping the pointer alone might not end the watching, since watcher() lets others share it.
    if (watcher_) watcher_->stop();
    watcher_.reset();
}

std::vector<LibraryEntry> OpenLibrary::watchedEntries(FolderFS& bound) {
    if (!header_) return bound.list("");
    if (enc_) return enc_->list("");
    // Locked: only the manifest can be looked at.
    if (auto entry = bound.entry(std::string(manifestFileName))) return {*entry};
    return {};
}

void OpenLibrary::handleChanges(const LibraryChanges& changes) {
    bool manifestChanged = std::ranges::any_of(
        changes, [](const LibraryWatcher::Change& change) { return change.path == manifestFileName; });
    if (manifestChanged && base_) {
        if (auto read = readManifest(*base_)) {
            bool wasEncrypted = header_.has_value();
            adoptManifest(read->manifest, read->etag);
            // When a plain library becomes protected, or the reverse, the listing switches to
            // another view. A new watcher seeds itself from that view, so the switch itself is not
            // reported as a mass of changes. This stops and drops the very watcher that is
            // reporting, which its create() allows.
            if (wasEncrypted != header_.has_value()) startWatcher();
        }
    }
    if (onChanges) onChanges(changes);
}

void OpenLibrary::recordKnown(const std::string& path, const std::string& etag) {
    // Marked as downloaded, because the host has just written the content itself.
    if (watcher_) watcher_->state()[path] = {etag, true};
}

void OpenLibrary::forgetKnown(const std::string& path) {
    if (watcher_) watcher_->state().erase(path);
}

// Checks in order: no stored choice is notSetUp, a header without an encrypted view is locked, and
// whatever still lacks a folder or manifest after one attempt to open is unavailable.
std::shared_ptr<LibraryFS> OpenLibrary::requireFS() {
    assert(env.queue.isCurrent());
    if (!choice.stored()) throw LibraryError(Code::notSetUp, std::string(texts::notSetUp));
    if (!base_ || !manifest_) openLibrary();
    if (base_ && manifest_) {
        if (!header_) return base_;
        if (enc_) return enc_;
        throw LibraryError(Code::locked, std::string(texts::libraryLocked));
    }
    throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
}

LibraryDescription OpenLibrary::libraryDescriptionForPage() {
    const auto& stored = choice.stored();
    if (!stored) return {};
    // Libraries of a cloud provider are described from the choice alone; no folder is opened for
    // them, and they are given as available without a check.
    if (cloudProviderByKind(stored->kind)) {
        auto name = stored->kind == "dropbox" ? texts::dropboxName : texts::googleDriveName;
        return {
            .kind = stored->kind, .displayPath = std::string(name), .available = true, .configured = true};
    }
    if (!manifest_) openLibrary();
    return {.kind = stored->kind,
            .displayPath = choice.placeDisplayPath(*stored),
            .available = base_ && manifest_,
            .encrypted = header_.has_value(),
            .locked = header_ && !enc_,
            .configured = true};
}

} // namespace quorin
