#pragma once
// The interface through which library operations read and change a library's files,
// named by library paths. Every operation blocks and throws LibraryError.
#include "platform/Bytes.hpp"
#include "shell/library/LibraryError.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorin {

struct LibraryEntry {
    std::string path;
    std::int64_t size = 0;
    double mtimeMs = 0;
    std::string etag;
    bool downloaded = true;
    bool hasConflicts = false;
    bool operator==(const LibraryEntry&) const = default;
};

struct FileStat {
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStat&) const = default;
};

// ino "-" size "-" mtimeNs, each in lower-case base 36.
std::string makeEtag(const FileStat& stat);

// Write precondition: none (unconditional), absent (only when no file and no
// placeholder), or an exact etag.
struct IfMatch {
    struct None {
        bool operator==(const None&) const = default;
    };
    struct Absent {
        bool operator==(const Absent&) const = default;
    };
    std::variant<None, Absent, std::string> value;

    static IfMatch none() { return {None{}}; }
    static IfMatch absent() { return {Absent{}}; }
    static IfMatch etag(std::string etag) { return {std::move(etag)}; }
    bool operator==(const IfMatch&) const = default;
};

struct ReadResult {
    Bytes data;
    std::string etag;
};

struct WriteResult {
    std::string etag;
    bool mismatch = false;
    bool operator==(const WriteResult&) const = default;
};

struct ConflictVersion {
    std::string id; // 32 lower-case hex digits
    Bytes data;
    bool operator==(const ConflictVersion&) const = default;
};

class LibraryFS {
  public:
    virtual ~LibraryFS() = default;

    virtual std::vector<LibraryEntry> list(const std::string& prefix) = 0;
    // Nothing when the content is only in the cloud (a download is asked for).
    virtual std::optional<ReadResult> read(const std::string& path) = 0;
    // Reads a file whose bytes prove themselves whole, as a sealed envelope's tag does: open
    // checks them within their buffer and throws when they do not hold. A file system may then
    // read once, without the checks that keep a plain read from mixing two versions; when open
    // fails there, it reads as read() does and opens again, so what open throws is the file's.
    using Opener = std::function<void(Bytes&)>;
    virtual std::optional<ReadResult> readSealed(const std::string& path, const Opener& open);
    virtual WriteResult write(const std::string& path, ByteView data, const IfMatch& ifMatch) = 0;
    virtual void remove(const std::string& path, const std::optional<std::string>& ifMatch) = 0;
    virtual std::vector<ConflictVersion> conflictVersions(const std::string& path) = 0;
    virtual void resolveConflicts(const std::string& path, const std::vector<std::string>& versionIds) = 0;
    virtual void startDownload(const std::vector<std::string>& paths) = 0;
};

} // namespace quorin
