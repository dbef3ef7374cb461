#include "shell/library/LibraryJobs.hpp"

#include "platform/Files.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <unordered_map>

namespace quorin {
namespace {

using Code = LibraryError::Code;
using namespace std::chrono_literals;

constexpr int downloadListings = 120;
constexpr auto downloadPause = 500ms;

// The folder's path with every link resolved, as far as the folder exists yet.
std::string resolvedPath(const std::filesystem::path& folder) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(folder, error);
    auto text = (error ? std::filesystem::absolute(folder).lexically_normal() : resolved).string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool isInside(const std::string& inner, const std::string& outer) {
    return outer == "/" ? inner != "/" : inner.starts_with(outer + "/");
}

bool allDownloaded(const std::vector<LibraryEntry>& entries) {
    return std::ranges::all_of(entries, &LibraryEntry::downloaded);
}

// The target of the recorded move when the chosen folder is that target itself. Its
// partial copy makes the folder look taken, which would send the move on into a
// sub-folder instead of finishing it there.
std::optional<LibraryChoice::ResolvedPlace>
recordedTarget(const LibraryChoice& choice, const std::string& kind,
               const std::optional<std::filesystem::path>& chosen) {
    const auto& move = choice.stored()->move;
    if (!move || move->kind != kind || !chosen) return std::nullopt;
    auto folder = choice.locate(move->kind, move->bookmark, move->sub);
    if (!folder || resolvedPath(*folder) != resolvedPath(*chosen)) return std::nullopt;
    return LibraryChoice::ResolvedPlace{*folder, move->bookmark, move->sub};
}

} // namespace

LibraryJobs::LibraryJobs(const LibraryEnvironment& env, LibraryChoice& choice, LibraryKeyring& keys,
                         OpenLibrary& library, LibraryFileOps& files)
    : env(env), choice(choice), keys(keys), library(library), files(files) {}

LibraryDescription LibraryJobs::requestMove(const std::string& kind,
                                            const std::optional<std::filesystem::path>& chosen) {
    assert(env.queue.isCurrent());
    const auto& stored = choice.stored();
    if (!stored) throw LibraryError(Code::notSetUp, std::string(texts::notSetUp));
    if (!library.base() || !library.manifest())
        throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
    auto place = choice.resolvePlace(kind, chosen);
    if (auto recorded = recordedTarget(choice, kind, chosen)) place = std::move(*recorded);
    auto current = resolvedPath(library.base()->root());
    auto target = resolvedPath(place.folder);

    if (current == target) {
        // The library lives there already: only the way to reach it changes.
        auto next = *stored;
        next.kind = kind;
        if (place.bookmark) next.bookmark = place.bookmark;
        if (place.sub) next.sub = place.sub;
        choice.saveStored(std::move(next));
        return library.libraryDescriptionForPage();
    }
    if (isInside(target, current) || isInside(current, target))
        throw LibraryError(Code::invalidArgument, std::string(texts::moveIntoItself));

    auto next = *stored;
    next.move = Stored::Move{kind, place.bookmark, place.sub};
    choice.saveStored(std::move(next));
    runMove();
    return library.libraryDescriptionForPage();
}

// Recorded before the first copy and cleared only by the switch, so a move that stops
// for any reason (a crash included) is finished by a later run; copies are whole files
// and the target's manifest comes last, so a target never looks complete too early.
void LibraryJobs::runMove() {
    assert(env.queue.isCurrent());
    const auto& stored = choice.stored();
    if (!stored || !stored->move) return;
    auto source = library.reachFolder();
    const auto move = *stored->move;

    auto folder = choice.locate(move.kind, move.bookmark, move.sub);
    if (!folder) throw LibraryError(Code::unavailable, std::string(texts::placeUnreachable));
    files::createFolders(*folder);
    FolderFS target(*folder, env.cloud);
    if (!target.probeWritable())
        throw LibraryError(Code::unavailable, std::string(texts::cantWriteFolder), "not_writable");
    if (auto there = readManifest(target)) {
        auto id = there->manifest.find("libraryId");
        if (id != there->manifest.end() && id->is_string() &&
            id->get_ref<const std::string&>() != stored->libraryId)
            throw LibraryError(Code::targetHasLibrary, std::string(texts::targetHasLibrary));
    }

    auto entries = source->list("");
    if (!allDownloaded(entries)) {
        std::vector<std::string> missing;
        for (const auto& entry : entries)
            if (!entry.downloaded) missing.push_back(entry.path);
        try {
            source->startDownload(missing);
        } catch (const std::exception&) {
            // The listings below show whether the files come anyway.
        }
        for (int listing = 1;; ++listing) {
            auto again = source->list("");
            if (allDownloaded(again)) {
                entries = std::move(again);
                break;
            }
            env.sleeper.sleep(downloadPause);
            if (listing == downloadListings)
                throw LibraryError(Code::notDownloaded, std::string(texts::moveStillDownloading));
        }
    }

    std::vector<const LibraryEntry*> order;
    order.reserve(entries.size());
    for (const auto& entry : entries)
        if (entry.path != manifestFileName) order.push_back(&entry);
    for (const auto& entry : entries)
        if (entry.path == manifestFileName) order.push_back(&entry);
    for (const auto* entry : order) {
        auto read = source->read(entry->path);
        if (!read) throw LibraryError(Code::notDownloaded, std::string(texts::filesStillDownloading));
        std::optional<ReadResult> there;
        try {
            there = target.read(entry->path);
        } catch (const std::exception&) {
            // Not there yet, or not readable: written below.
        }
        if (there && there->data == read->data) continue;
        target.write(entry->path, read->data, IfMatch::none());
    }

    std::unordered_map<std::string_view, std::int64_t> arrived;
    auto copied = target.list("");
    for (const auto& entry : copied)
        arrived.emplace(entry.path, entry.size);
    for (const auto& entry : entries) {
        auto found = arrived.find(entry.path);
        if (found == arrived.end() || found->second != entry.size)
            throw LibraryError(Code::io, entry.path + std::string(texts::didNotArriveWhole));
    }

    Stored next;
    next.kind = move.kind;
    next.libraryId = stored->libraryId;
    next.bookmark = move.bookmark;
    next.sub = move.sub;
    next.encryptionJob = stored->encryptionJob;
    choice.saveStored(std::move(next));
    library.openLibrary();
}

} // namespace quorin
