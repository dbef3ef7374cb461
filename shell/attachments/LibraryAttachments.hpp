#pragma once
// The library's content-addressed files as the app scheme reads them: each hash is resolved
// through the library and its opened reader kept for a while, so that the many range requests
// of one picture or recording open the file once.
//
// Threads: info and read come from the scheme's work queue, empty from the main thread or the
// library queue, all at once. One lock guards the map and is held through every range read, so
// reads are one at a time and no reader runs while the map changes. The library queue is
// entered synchronously, never while the lock is held.
#include "platform/Clock.hpp"
#include "shell/LibraryFiles.hpp"
#include "shell/library/AttachmentPlace.hpp"
#include "shell/library/AttachmentReader.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorin {

class LibraryService;

// What a read throws; the app scheme answers both as a file it cannot serve.
class AttachmentError : public std::runtime_error {
  public:
    enum class Code {
        // No such file, no library, or a range outside the file.
        fileDoesNotExist,
        // A read that failed or gave another number of bytes than asked for.
        cannotDecodeContentData,
    };

    explicit AttachmentError(Code code);
    Code code() const { return kind; }
    // "file_does_not_exist" or "cannot_decode_content_data".
    std::string_view codeName() const;

  private:
    Code kind;
};

// How a hash reaches its file: where it is (asked on the library queue) and the opened file.
struct AttachmentSource {
    std::function<std::optional<AttachmentPlace>(const std::string& hash)> place;
    std::function<std::optional<AttachmentReader>(const AttachmentPlace& place)> open;
};

// The library service as a source. The service is held weakly and only ever let go on its
// queue, so a read in flight never becomes the library's last owner off that queue. The
// service's queue must outlive the source.
AttachmentSource librarySource(const std::shared_ptr<LibraryService>& library);

class LibraryAttachments final : public LibraryFiles {
  public:
    static constexpr std::size_t capacity = 16;
    static constexpr std::chrono::seconds reuseFor{30};

    struct Open {
        ContinuousClock::time_point at;
        std::int64_t size = 0;
        AttachmentReader::Read read;
    };

    LibraryAttachments(AttachmentSource source, const Clock& clock);

    // The size, and no type: the scheme takes the type from the request.
    std::optional<LibraryFileInfo> info(const std::string& hash) override;
    // Bytes first to last, inclusive; throws AttachmentError.
    Bytes read(const std::string& hash, std::uint64_t first, std::uint64_t last) override;

    // A kept entry younger than reuseFor, else the file opened now; force opens it again.
    std::optional<Open> lookup(const std::string& hash, bool force);

    // Every kept reader goes, so the next read of any hash opens its file again. Called when
    // the library changes, closes or locks, and after the library calls below.
    void empty();
    // Empties after the page's library calls that can change which library is open, where it
    // is or its key: "libSetup", "libUnlock" and "libSetCloud" when they succeed; "libMove",
    // "libSetPassphrase" and "libChangePassphrase" whether or not they do (a failure may come
    // part-way). Another method leaves the cache alone.
    void afterLibraryCall(std::string_view method, bool succeeded);
    static bool emptiesAfter(std::string_view method, bool succeeded);

  private:
    AttachmentSource source;
    const Clock& clock;
    std::mutex lock;
    std::map<std::string, Open> open;
};

} // namespace quorin
