/*
 * Takes the device from its stored choice, or from a newly chosen place, to an open library. For a
 * folder, the manifest's id is settled first, then the choice is saved, the old journal dropped
 * and the library opened, so a failure over the manifest leaves the stored choice as it was. A
 * cloud-drive library is only recorded, with no folder opened. At start, a recorded move runs
 * before the library is opened, and a pending encryption job after it.
 */
#include "shell/library/LibrarySetup.hpp"

#include "platform/Files.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryId.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;
using namespace std::chrono_literals;

// Together with the pause below this bounds the wait for a manifest: 40 tries of 250 ms make 10
// seconds of sleeping, plus the time the reads take.
constexpr int manifestWaitTries = 40;
constexpr auto manifestWaitPause = 250ms;

// Bytes that don't decode and a manifest without an id give the same empty answer, so the waiting
// loop can treat both as not there yet and try again.
std::optional<std::string> decodedLibraryId(ByteView bytes) {
    try {
        return manifestLibraryId(decodeManifest(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

LibrarySetup::LibrarySetup(const LibraryEnvironment& env, LibraryChoice& choice, LibraryKeyring& keys,
                           OpenLibrary& library, LibraryJobs& jobs)
    : env(env), choice(choice), keys(keys), library(library), jobs(jobs) {}

void LibrarySetup::start() {
    assert(env.queue.isCurrent());
    if (opened_) return;
    // Set before the work, so that a second call does nothing even if restoring or opening throws.
    opened_ = true;
    choice.restoreStored();
    const auto& stored = choice.stored();
    if (!stored) return;
    if (stored->move) {
        // A failed move must not keep the user from the library: it is logged, and opening goes on
        // below.
        try {
            jobs.runMove();
        } catch (...) {
            logEscaped(log, "the recorded move stays for the next start", std::current_exception());
        }
    }
    // A move that failed after opening the old place leaves the folder open without a manifest;
    // the library must still open so that a pending encryption job can resume.
    if (!library.base() || !library.manifest()) library.openLibrary();
    // Comes after opening because the job rewrites the files of the open library. Its failure is
    // logged too, so start() still succeeds with the library open.
    try {
        jobs.resumeEncryptionJob();
    } catch (...) {
        logEscaped(log, "the encryption job stays recorded", std::current_exception());
    }
}

LibraryDescription LibrarySetup::setUpLibrary(const std::string& kind,
                                              const std::optional<std::filesystem::path>& chosen) {
    assert(env.queue.isCurrent());
    auto place = choice.resolvePlace(kind, chosen);
    FolderFS fs(place.folder, env.cloud);
    auto id = adoptOrCreateLibrary(fs, env.clock, env.sleeper);
    // A fresh record: a move or encryption job pending in the earlier one isn't carried over to
    // the new place.
    Stored next;
    next.kind = kind;
    next.libraryId = id;
    next.bookmark = place.bookmark;
    next.sub = place.sub;
    // Saved before openLibrary(), which is given no place and has to find it in the choice.
    choice.saveStored(std::move(next));
    choice.dropJournal();
    library.openLibrary();
    return library.libraryDescriptionForPage();
}

// Tries three things in order: take the id of a readable manifest, wait for one that is still
// downloading, and otherwise write a new one. An existing manifest is never overwritten, because
// the write demands that the file be absent.
std::string adoptOrCreateLibrary(FolderFS& fs, Clock& clock, Sleeper& sleeper) {
    const std::string manifestPath(manifestFileName);
    files::createFolders(fs.root());
    if (!fs.probeWritable())
        throw LibraryError(Code::unavailable, std::string(texts::cantWriteFolder), "not_writable");

    if (auto existing = readManifest(fs)) {
        if (auto id = manifestLibraryId(existing->manifest)) return *id;
    }

    bool downloading = false;
    try {
        // An empty result means the file exists but its content hasn't arrived; a missing file
        // throws instead. Only the first case is worth waiting for.
        downloading = !fs.read(manifestPath).has_value();
    } catch (const std::exception&) {
        // No manifest, or one that can't be read: a new library is made.
    }
    if (downloading) {
        for (int attempt = 0; attempt < manifestWaitTries; ++attempt) {
            sleeper.sleep(manifestWaitPause);
            std::optional<ReadResult> read;
            try {
                read = fs.read(manifestPath);
            } catch (const std::exception&) {
                continue;
            }
            if (read) {
                if (auto id = decodedLibraryId(read->data)) return *id;
                // The bytes are here but hold no id yet, so the loop waits for a fuller copy and
                // doesn't ask for the download again.
                continue;
            }
            try {
                fs.startDownload({manifestPath});
            } catch (const std::exception&) {
                // The next read asks again.
            }
        }
        // Gives up rather than writing a manifest of its own, since the one still on its way would
        // then compete with it under another id.
        throw LibraryError(Code::notDownloaded, std::string(texts::placeStillDownloading));
    }

    // Read once, so that the id and createdAt come from the same moment.
    auto now = clock.wallNow();
    auto id = makeId(now);
    json::Json manifest = {
        {"format", "quorin-library"},
        {"v", 1},
        {"libraryId", id},
        {"createdAt", std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()},
        {"minWriterVersion", 1},
        {"encryption", nullptr},
    };
    // The condition settles a race between two devices: the one that finds a file in the way gets
    // a mismatch and adopts that file's id. A manifest that was readable from the start but had no
    // id also ends up here, finds itself in the way, and leads to the error below.
    auto written = fs.write(manifestPath, manifestBytes(manifest), IfMatch::absent());
    if (!written.mismatch) return id;
    // Another device made the library in the meantime: take its id.
    if (auto other = readManifest(fs)) {
        if (auto otherId = manifestLibraryId(other->manifest)) return *otherId;
    }
    throw LibraryError(Code::unreadable, std::string(texts::libraryFileNotReadableYet));
}

LibraryDescription LibrarySetup::useCloudLibrary(const std::string& kind, const std::string& libraryId) {
    assert(env.queue.isCurrent());
    // Checked before anything is closed, so a refused call leaves the open library and the stored
    // choice untouched.
    if ((kind != "dropbox" && kind != "gdrive") || !LibraryPaths::isGenericId(libraryId))
        throw LibraryError(Code::invalidArgument, std::string(texts::notACloudLibrary));
    library.closeLibrary();
    Stored next;
    next.kind = kind;
    next.libraryId = libraryId;
    choice.saveStored(std::move(next));
    choice.dropJournal();
    return library.libraryDescriptionForPage();
}

void LibrarySetup::forgetLibrary() {
    assert(env.queue.isCurrent());
    library.closeLibrary();
    // forget() answers the id of the library that was stored, which is needed to find its session
    // key; with nothing stored there is no key to drop.
    if (auto id = choice.forget()) keys.dropSessionKey(*id);
}

} // namespace quorin
