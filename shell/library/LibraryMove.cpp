#include "platform/Files.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryService.hpp"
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
std::optional<LibraryService::ResolvedPlace>
recordedTarget(const LibraryService& service, const std::string& kind,
               const std::optional<std::filesystem::path>& chosen) {
    const auto& move = service.stored()->move;
    if (!move || move->kind != kind || !chosen) return std::nullopt;
    auto folder = service.locate(move->kind, move->bookmark, move->sub);
    if (!folder || resolvedPath(*folder) != resolvedPath(*chosen)) return std::nullopt;
    return LibraryService::ResolvedPlace{*folder, move->bookmark, move->sub};
}

} // namespace

json::Json LibraryService::requestMove(const std::string& kind,
                                       const std::optional<std::filesystem::path>& chosen) {
    assert(isOnQueue());
    if (!stored_) throw LibraryError(Code::notSetUp, std::string(texts::notSetUp));
    if (!base_ || !manifest_) throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
    auto place = resolvePlace(kind, chosen);
    if (auto recorded = recordedTarget(*this, kind, chosen)) place = std::move(*recorded);
    auto current = resolvedPath(base_->root());
    auto target = resolvedPath(place.folder);

    if (current == target) {
        // The library lives there already: only the way to reach it changes.
        auto next = *stored_;
        next.kind = kind;
        if (place.bookmark) next.bookmark = place.bookmark;
        if (place.sub) next.sub = place.sub;
        saveStored(std::move(next));
        return libraryDescriptionForPage();
    }
    if (isInside(target, current) || isInside(current, target))
        throw LibraryError(Code::invalidArgument, std::string(texts::moveIntoItself));

    auto next = *stored_;
    next.move = Stored::Move{kind, place.bookmark, place.sub};
    saveStored(std::move(next));
    runMove();
    return libraryDescriptionForPage();
}

// Recorded before the first copy and cleared only by the switch, so a move that stops
// for any reason (a crash included) is finished by a later run; copies are whole files
// and the target's manifest comes last, so a target never looks complete too early.
void LibraryService::runMove() {
    assert(isOnQueue());
    if (!stored_ || !stored_->move) return;
    if (!base_) {
        auto folder = locate(stored_->kind, stored_->bookmark, stored_->sub);
        if (!folder) throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
        base_ = std::make_shared<FolderFS>(*folder, env.cloud);
    }
    auto source = base_;
    const auto move = *stored_->move;

    auto folder = locate(move.kind, move.bookmark, move.sub);
    if (!folder) throw LibraryError(Code::unavailable, std::string(texts::placeUnreachable));
    files::createFolders(*folder);
    FolderFS target(*folder, env.cloud);
    if (!target.probeWritable())
        throw LibraryError(Code::unavailable, std::string(texts::cantWriteFolder), "not_writable");
    if (auto there = readManifest(target)) {
        auto id = there->manifest.find("libraryId");
        if (id != there->manifest.end() && id->is_string() &&
            id->get_ref<const std::string&>() != stored_->libraryId)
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
    next.libraryId = stored_->libraryId;
    next.bookmark = move.bookmark;
    next.sub = move.sub;
    next.encryptionJob = stored_->encryptionJob;
    saveStored(std::move(next));
    openLibrary();
}

} // namespace quorin
