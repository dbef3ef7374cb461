/*
 * Serves byte ranges of library files by hash, keeping up to 16 opened readers for reuse. lookup
 * returns a kept entry or asks the source for the file's place and then its reader; read takes its
 * range through that entry and reopens the file once if the bytes don't come out right. The
 * source's calls run without the lock, since they may wait for the library queue or for a file to
 * arrive. Certain library calls empty the cache.
 */
#include "shell/attachments/LibraryAttachments.hpp"

#include "shell/library/LibraryService.hpp"

#include <algorithm>
#include <array>

namespace quorin {
namespace {

using Code = AttachmentError::Code;

std::string_view messageOf(Code code) {
    return code == Code::fileDoesNotExist ? "The file doesn't exist."
                                          : "The file's data couldn't be decoded.";
}

} // namespace

AttachmentError::AttachmentError(Code code) : std::runtime_error(std::string(messageOf(code))), kind(code) {}

std::string_view AttachmentError::codeName() const {
    return kind == Code::fileDoesNotExist ? "file_does_not_exist" : "cannot_decode_content_data";
}

AttachmentSource librarySource(const std::shared_ptr<LibraryService>& library) {
    std::weak_ptr<LibraryService> weak = library;
    // Taken now as a plain pointer, because the closures need the queue to reach the service
    // without owning it.
    SerialQueue* queue = &library->queue();
    return {
        [weak, queue](const std::string& hash) {
            return queue->sync([&]() -> std::optional<AttachmentPlace> {
                auto held = weak.lock();
                return held ? held->attachmentPlace(hash) : std::nullopt;
            });
        },
        [weak, queue](const AttachmentPlace& place) -> std::optional<AttachmentReader> {
            auto held = weak.lock();
            if (!held) return std::nullopt;
            // Opening may wait for a cloud file to arrive, so it runs here, off the queue.
            auto reader = held->openAttachment(place);
            // Hands this reference to the queue, so that if it has become the last one the service
            // is destroyed there and not on the reading thread.
            queue->post([last = std::move(held)] {});
            return reader;
        },
    };
}

LibraryAttachments::LibraryAttachments(AttachmentSource source, const Clock& clock)
    : source(std::move(source)), clock(clock) {}

// Opens the file through the cache, so a read that follows soon finds the reader ready.
std::optional<LibraryFileInfo> LibraryAttachments::info(const std::string& hash) {
    auto entry = lookup(hash, false);
    if (!entry) return std::nullopt;
    return LibraryFileInfo{static_cast<std::uint64_t>(entry->size), std::nullopt};
}

std::optional<LibraryAttachments::Open> LibraryAttachments::lookup(const std::string& hash, bool force) {
    {
        std::lock_guard held(lock);
        if (force) open.erase(hash);
        // Age counts from the opening and a hit does not renew it: an entry opened at 0 s is
        // reused at 29 s and opened again at 30 s.
        auto found = open.find(hash);
        // An older entry stays until the file is opened again below.
        if (found != open.end() && clock.continuousNow() - found->second.at < reuseFor) return found->second;
    }
    std::optional<AttachmentReader> reader;
    try {
        auto place = source.place(hash);
        if (place) reader = source.open(*place);
    } catch (const std::exception&) {
        // A library that fails to answer has no such file for the scheme.
    }
    if (!reader) return std::nullopt;
    Open entry{clock.continuousNow(), reader->length, std::move(reader->read)};

    std::lock_guard held(lock);
    // Makes room by dropping the entry opened longest ago, not the one least recently used. The
    // map cannot be empty here, so there is always an oldest to erase.
    if (open.size() >= capacity) {
        auto oldest = std::ranges::min_element(open, {}, [](const auto& item) { return item.second.at; });
        open.erase(oldest);
    }
    // Two threads may open the same hash at once, as the lock was free meanwhile; the later one
    // replaces the earlier. The caller gets a copy that does not depend on the map.
    open.insert_or_assign(hash, entry);
    return entry;
}

Bytes LibraryAttachments::read(const std::string& hash, std::uint64_t first, std::uint64_t last) {
    auto entry = lookup(hash, false);
    if (!entry) throw AttachmentError(Code::fileDoesNotExist);
    for (int attempt = 1;; ++attempt) {
        // Checked against the size the file had when it was opened.
        if (last < first || last >= static_cast<std::uint64_t>(entry->size))
            throw AttachmentError(Code::fileDoesNotExist);
        const auto offset = static_cast<std::int64_t>(first);
        const auto count = static_cast<std::int64_t>(last - first + 1);
        std::optional<Bytes> bytes;
        {
            // Held only for this block: lookup takes the same lock, which is not recursive, so
            // calling it from in here would deadlock.
            std::lock_guard held(lock);
            try {
                bytes = entry->read(offset, count);
            } catch (const std::exception&) {
                // A file that changed under its reader, or sealed bytes that no longer open.
            }
        }
        // A short read counts as a failure like an exception. If 40 of 100 bytes arrive, the entry
        // is dropped, the file reopened and the range read again; a second failure throws.
        if (bytes && static_cast<std::int64_t>(bytes->size()) == count) return std::move(*bytes);
        if (attempt == 2) throw AttachmentError(Code::cannotDecodeContentData);
        entry = lookup(hash, true);
        if (!entry) throw AttachmentError(Code::fileDoesNotExist);
    }
}

void LibraryAttachments::empty() {
    std::lock_guard held(lock);
    open.clear();
}

bool LibraryAttachments::emptiesAfter(std::string_view method, bool succeeded) {
    static constexpr std::array<std::string_view, 3> always = {"libMove", "libSetPassphrase",
                                                               "libChangePassphrase"};
    static constexpr std::array<std::string_view, 3> onSuccess = {"libSetup", "libUnlock", "libSetCloud"};
    if (std::ranges::find(always, method) != always.end()) return true;
    return succeeded && std::ranges::find(onSuccess, method) != onSuccess.end();
}

void LibraryAttachments::afterLibraryCall(std::string_view method, bool succeeded) {
    if (emptiesAfter(method, succeeded)) empty();
}

} // namespace quorin
