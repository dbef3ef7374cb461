#pragma once
// What listings learned of a protected library's note files: for each stored note file, the
// note id its content gave and the etag the file had then. It is kept sealed under the library
// key in the data folder and never in the library, so it is never synced, and a library opened
// again maps its note names back without opening every note. A file that is missing, damaged,
// or made for another library or another key reads as empty; the next listing writes it anew.
#include "platform/Bytes.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace quorin {

class NoteNameIndex {
  public:
    struct Entry {
        std::string id;
        std::string etag;
        bool operator==(const Entry&) const = default;
    };
    // Stored note path ("notes/" + opaque name and the rest of the file name) to its entry.
    using Entries = std::unordered_map<std::string, Entry>;

    static constexpr std::string_view fileName = "library-names.qidx";

    // The index file of the data folder, unless it would lie in the library folder itself.
    static std::optional<std::filesystem::path> placeFor(const std::filesystem::path& dataFolder,
                                                         const std::filesystem::path& libraryFolder);

    // The library key must be 32 bytes (EnvelopeError otherwise).
    NoteNameIndex(std::filesystem::path file, std::string libraryId, ByteView libraryKey);
    ~NoteNameIndex();
    NoteNameIndex(const NoteNameIndex&) = delete;
    NoteNameIndex& operator=(const NoteNameIndex&) = delete;

    // Never throws: anything but an intact index of this library under this key is empty.
    Entries load() const;
    // Written atomically and privately; failures of the file system throw.
    void save(const Entries& entries) const;
    const std::filesystem::path& file() const { return path; }

  private:
    std::filesystem::path path;
    // The plain start of the file, which the sealed part authenticates: format, library id
    // and key check, so a foreign or re-keyed index is told without opening it.
    std::string header;
    Bytes key;
};

} // namespace quorin
