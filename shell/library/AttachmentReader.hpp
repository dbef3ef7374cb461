#pragma once
// Reads attachments by byte ranges of their plain content, whether they are stored
// plain or encrypted, after waiting a bounded time for a file that is still arriving
// or downloading.
//
// Threads: openAttachmentReader runs on the caller's thread, takes no lock and blocks
// while it waits. A reader may be copied and read from several threads at once: it
// reads with pread on one descriptor it keeps open (no shared file position), and its
// stream reader never changes. The descriptor closes when the last copy goes away.
#include "platform/Bytes.hpp"
#include "platform/Sleeper.hpp"
#include "shell/library/AttachmentPlace.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace quorin {

struct AttachmentReader {
    // Given an offset and a count in the plain content, the bytes there, cut at length.
    using Read = std::function<Bytes(std::int64_t offset, std::int64_t count)>;

    std::int64_t length = 0;
    Read read;
};

inline constexpr int attachmentWaitAttempts = 60;
inline constexpr std::chrono::milliseconds attachmentWaitPause{250};

// Nothing when the file is absent (and not expected), does not arrive or download in
// time, or is an encrypted file whose header or last chunk does not open. Never throws.
//
// The file is reached as rel below the root of fs, opened once without following a
// link anywhere on the way, so a link swapped in after the place was made leads
// nowhere; abs names the same file and is not used for access.
//
// Reads of a plain file: a negative offset or count throws LibraryError
// "invalid_argument"; a file cut shorter after opening throws "unreadable"; pread
// failures throw std::system_error. Reads of an encrypted file throw EnvelopeError.
// After an error the reader stays usable.
std::optional<AttachmentReader> openAttachmentReader(const AttachmentPlace& place, Sleeper& sleeper);

} // namespace quorin
