#include "platform/Files.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryId.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryTexts.hpp"
#include "shell/library/LibraryWatcher.hpp"

#include <algorithm>
#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;
using namespace std::chrono_literals;

constexpr int manifestWaitTries = 40;
constexpr auto manifestWaitPause = 250ms;

std::optional<std::string> manifestLibraryId(const json::Json& manifest) {
    auto id = manifest.find("libraryId");
    if (id == manifest.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

std::optional<std::string> decodedLibraryId(ByteView bytes) {
    try {
        return manifestLibraryId(decodeManifest(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

json::Json LibraryService::setUpLibrary(const std::string& kind,
                                        const std::optional<std::filesystem::path>& chosen) {
    assert(isOnQueue());
    auto place = resolvePlace(kind, chosen);
    FolderFS fs(place.folder, env.cloud);
    auto id = adoptOrCreateLibrary(fs);
    Stored choice;
    choice.kind = kind;
    choice.libraryId = id;
    choice.bookmark = place.bookmark;
    choice.sub = place.sub;
    saveStored(std::move(choice));
    journalStore.reset();
    openLibrary();
    return libraryDescriptionForPage();
}

std::string LibraryService::adoptOrCreateLibrary(FolderFS& fs) {
    const std::string manifestPath(manifestFileName);
    files::createFolders(fs.root());
    if (!fs.probeWritable())
        throw LibraryError(Code::unavailable, std::string(texts::cantWriteFolder), "not_writable");

    if (auto existing = readManifest(fs)) {
        if (auto id = manifestLibraryId(existing->manifest)) return *id;
    }

    bool downloading = false;
    try {
        downloading = !fs.read(manifestPath).has_value();
    } catch (const std::exception&) {
        // No manifest, or one that can't be read: a new library is made.
    }
    if (downloading) {
        for (int attempt = 0; attempt < manifestWaitTries; ++attempt) {
            env.sleeper.sleep(manifestWaitPause);
            std::optional<ReadResult> read;
            try {
                read = fs.read(manifestPath);
            } catch (const std::exception&) {
                continue;
            }
            if (read) {
                if (auto id = decodedLibraryId(read->data)) return *id;
                continue;
            }
            try {
                fs.startDownload({manifestPath});
            } catch (const std::exception&) {
                // The next read asks again.
            }
        }
        throw LibraryError(Code::notDownloaded, std::string(texts::placeStillDownloading));
    }

    auto now = env.clock.wallNow();
    auto id = makeId(now);
    json::Json manifest = {
        {"format", "quorin-library"},
        {"v", 1},
        {"libraryId", id},
        {"createdAt", std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()},
        {"minWriterVersion", 1},
        {"encryption", nullptr},
    };
    auto written = fs.write(manifestPath, manifestBytes(manifest), IfMatch::absent());
    if (!written.mismatch) return id;
    // Another device made the library in the meantime: take its id.
    if (auto other = readManifest(fs)) {
        if (auto otherId = manifestLibraryId(other->manifest)) return *otherId;
    }
    throw LibraryError(Code::unreadable, std::string(texts::libraryFileNotReadableYet));
}

json::Json LibraryService::useCloudLibrary(const std::string& kind, const std::string& libraryId) {
    assert(isOnQueue());
    if ((kind != "dropbox" && kind != "gdrive") || !LibraryPaths::isGenericId(libraryId))
        throw LibraryError(Code::invalidArgument, std::string(texts::notACloudLibrary));
    closeLibrary();
    Stored choice;
    choice.kind = kind;
    choice.libraryId = libraryId;
    saveStored(std::move(choice));
    journalStore.reset();
    return libraryDescriptionForPage();
}

void LibraryService::openLibrary() {
    assert(isOnQueue());
    closeLibrary();
    if (!stored_) return;
    auto folder = locate(stored_->kind, stored_->bookmark, stored_->sub);
    if (!folder) return;
    base_ = std::make_shared<FolderFS>(*folder, env.cloud);
    auto read = readManifest(*base_);
    if (!read) return;
    if (auto id = manifestLibraryId(read->manifest); id && *id != stored_->libraryId) {
        // The folder now holds another library: the choice and the journal follow it.
        auto next = *stored_;
        next.libraryId = *id;
        saveStored(std::move(next));
        journalStore.reset();
    }
    adoptManifest(read->manifest, read->etag);
    base_->cleanTemp(env.clock.wallNow());
    startWatcher();
}

void LibraryService::adoptManifest(const json::Json& manifest, const std::optional<std::string>& etag) {
    manifest_ = manifest;
    manifestEtag_ = etag;
    header_ = manifestHeader(manifest);
    enc_.reset();
    if (!header_ || !base_) return;
    auto key = rememberedKey();
    if (!key) return;
    try {
        enc_ = std::make_shared<EncryptedFS>(base_, *key);
    } catch (const std::exception&) {
        enc_.reset();
    }
}

void LibraryService::resumeEncryptionJob() {
    if (!stored_ || !stored_->encryptionJob || !base_ || !manifest_) return;
    if (*stored_->encryptionJob == "encrypt" && !header_) {
        // The header was never written: there is nothing to encrypt for.
        auto next = *stored_;
        next.encryptionJob.reset();
        saveStored(std::move(next));
        return;
    }
    if (rememberedKey()) runEncryptionJob();
}

void LibraryService::startWatcher() {
    if (!base_) return;
    if (watcher_) watcher_->stop();
    std::optional<std::filesystem::path> localRoot;
    if (stored_ && stored_->kind == "device") localRoot = base_->root();
    std::weak_ptr<LibraryService> weak = weak_from_this();
    auto list = [weak, bound = base_]() -> std::vector<LibraryEntry> {
        auto self = weak.lock();
        return self ? self->watchedEntries(*bound) : std::vector<LibraryEntry>();
    };
    auto changes = [weak](const Changes& records) {
        if (auto self = weak.lock()) self->handleChanges(records);
    };
    watcher_ =
        LibraryWatcher::create(env.watching, std::move(localRoot), std::move(list), std::move(changes));
}

std::vector<LibraryEntry> LibraryService::watchedEntries(FolderFS& bound) {
    if (!header_) return bound.list("");
    if (enc_) return enc_->list("");
    // Locked: only the manifest can be looked at.
    if (auto entry = bound.entry(std::string(manifestFileName))) return {*entry};
    return {};
}

void LibraryService::handleChanges(const Changes& changes) {
    bool manifestChanged = std::ranges::any_of(changes, [](const auto& change) {
        auto path = change.find("path");
        return path != change.end() && path->second == manifestFileName;
    });
    if (manifestChanged && base_) {
        if (auto read = readManifest(*base_)) {
            bool wasEncrypted = header_.has_value();
            adoptManifest(read->manifest, read->etag);
            if (wasEncrypted != header_.has_value()) startWatcher();
        }
    }
    if (onChanges) onChanges(changes);
}

void LibraryService::recordKnown(const std::string& path, const std::string& etag) {
    if (watcher_) watcher_->state()[path] = {etag, true};
}

void LibraryService::forgetKnown(const std::string& path) {
    if (watcher_) watcher_->state().erase(path);
}

std::shared_ptr<LibraryFS> LibraryService::requireFS() {
    assert(isOnQueue());
    if (!stored_) throw LibraryError(Code::notSetUp, std::string(texts::notSetUp));
    if (!base_ || !manifest_) openLibrary();
    if (base_ && manifest_) {
        if (!header_) return base_;
        if (enc_) return enc_;
        throw LibraryError(Code::locked, std::string(texts::libraryLocked));
    }
    throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
}

void LibraryService::requireRoot() const {
    std::error_code error;
    if (!base_ || !std::filesystem::is_directory(base_->root(), error))
        throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
}

} // namespace quorin
