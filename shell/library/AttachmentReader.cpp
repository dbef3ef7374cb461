#include "shell/library/AttachmentReader.hpp"

#include "platform/Files.hpp"
#include "platform/OpenBeneath.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace quorin {
namespace {

using Code = LibraryError::Code;
using LibraryCrypto::EnvelopeError;
using LibraryCrypto::StreamReader;

enum class Presence { ready, waiting, absent };

// A file only in the cloud, or only its placeholder, is still coming. A path the folder
// refuses (a link where the file should be) counts as no file.
Presence presence(const AttachmentPlace& place) {
    try {
        auto entry = place.fs->entry(place.rel);
        if (!entry) return Presence::absent;
        return entry->downloaded ? Presence::ready : Presence::waiting;
    } catch (const LibraryError&) {
        return Presence::absent;
    }
}

bool waitUntilReady(const AttachmentPlace& place, Sleeper& sleeper) {
    for (int attempt = 1; attempt <= attachmentWaitAttempts; ++attempt) {
        auto now = presence(place);
        if (now == Presence::ready) return true;
        if (now == Presence::absent && !place.waitForArrival) return false;
        if (attempt == 1) {
            try {
                place.fs->startDownload({place.rel});
            } catch (...) {
                // Asking for the download is a hint; the wait decides.
            }
        }
        sleeper.sleep(attachmentWaitPause);
    }
    return false;
}

// No link is followed below the root. O_NONBLOCK keeps a fifo swapped in for the file
// from holding the open; it changes nothing for a regular file.
files::Fd openBelowRoot(const AttachmentPlace& place) {
    files::Fd root(::open(place.fs->root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root) return {};
    return files::openBeneath(root.get(), place.rel, O_RDONLY | O_NONBLOCK);
}

struct OpenFile {
    std::shared_ptr<FolderFS> fs;
    files::Fd fd;
    std::int64_t size = 0;
};

Bytes readFileRange(const OpenFile& file, std::int64_t offset, std::int64_t count) {
    if (offset < 0 || count < 0)
        throw LibraryError(Code::invalidArgument, std::string(texts::rangeOutOfBounds));
    if (offset >= file.size) return {};
    const auto wanted = static_cast<std::size_t>(std::min(count, file.size - offset));
    auto bytes = files::readAt(file.fd.get(), static_cast<std::uint64_t>(offset), wanted);
    // The length was announced at open; a shorter answer would pass for the whole range.
    if (bytes.size() < wanted) throw LibraryError(Code::unreadable, std::string(texts::keptChanging));
    return bytes;
}

Bytes readRange(const StreamReader& reader, std::int64_t offset, std::int64_t length) {
    const auto plainLength = static_cast<std::int64_t>(reader.layout().plainLength);
    if (offset < 0 || length < 0 || offset > plainLength) throw EnvelopeError(texts::rangeOutOfBounds);
    return reader.readPlain(offset, offset + std::min(length, plainLength - offset));
}

AttachmentReader encryptedReader(const std::shared_ptr<const OpenFile>& file, ByteView libraryKey,
                                 const std::string& keyName) {
    auto header = files::readAt(file->fd.get(), 0, LibraryCrypto::headerSize);
    auto layout = LibraryCrypto::readEnvelopeHeader(header, static_cast<std::uint64_t>(file->size));
    StreamReader::ReadAt readAt = [file](std::uint64_t offset, std::size_t length) {
        return files::readAt(file->fd.get(), offset, length);
    };
    auto reader = std::make_shared<const StreamReader>(
        std::move(layout), LibraryCrypto::fileKey(libraryKey, keyName), std::move(readAt));
    // A cut or foreign file shows at its last chunk; better refused now than mid-stream.
    reader->openChunk(static_cast<std::int64_t>(reader->layout().count) - 1);
    return {
        static_cast<std::int64_t>(reader->layout().plainLength),
        [reader](std::int64_t offset, std::int64_t length) { return readRange(*reader, offset, length); }};
}

} // namespace

std::optional<AttachmentReader> openAttachmentReader(const AttachmentPlace& place, Sleeper& sleeper) {
    try {
        if (!place.fs || !waitUntilReady(place, sleeper)) return std::nullopt;
        files::Fd fd = openBelowRoot(place);
        struct stat st {};
        if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        auto file = std::make_shared<const OpenFile>(OpenFile{place.fs, std::move(fd), st.st_size});
        if (place.key) return encryptedReader(file, *place.key, place.rel);
        return AttachmentReader{file->size, [file](std::int64_t offset, std::int64_t count) {
                                    return readFileRange(*file, offset, count);
                                }};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace quorin
