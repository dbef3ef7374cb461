#include "shell/library/LibraryRewrite.hpp"

#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryManifest.hpp"

#include <algorithm>

namespace quorin {
namespace {

constexpr std::string_view contentFolder = "files/";
constexpr std::string_view notesFolder = "notes/";
constexpr std::size_t hashLength = 64;

bool isLowerHex(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "^files/[0-9a-f]{2}/[0-9a-f]{64}$": a content file under its plain name.
bool isContentFile(std::string_view path) {
    if (!path.starts_with(contentFolder)) return false;
    auto rest = path.substr(contentFolder.size());
    return rest.size() == 3 + hashLength && rest[2] == '/' && isLowerHex(rest.substr(0, 2)) &&
           isLowerHex(rest.substr(3));
}

} // namespace

LibraryRewrite::LibraryRewrite(FolderFS& folder, EncryptedFS& enc, std::optional<Direction> direction)
    : folder(folder), enc(enc), direction(direction) {}

std::size_t LibraryRewrite::pass() {
    auto entries = folder.list("");
    std::erase_if(entries, [](const LibraryEntry& entry) { return entry.path == manifestFileName; });

    std::vector<std::string> missing;
    for (const auto& entry : entries)
        if (!entry.downloaded) missing.push_back(entry.path);
    if (!missing.empty()) {
        try {
            folder.startDownload(missing);
        } catch (const std::exception&) {
            // Asked for again on the next pass.
        }
    }
    if (direction == Direction::decrypt) learnNoteNames(entries);

    std::size_t unfinished = 0;
    for (const auto& entry : entries)
        if (!rewrite(entry)) ++unfinished;
    return unfinished;
}

// History folders are named by their note. Notes that an earlier run already opened back
// to their plain names are not opened again, so their names are learnt here.
void LibraryRewrite::learnNoteNames(const std::vector<LibraryEntry>& entries) {
    for (const auto& entry : entries) {
        if (!entry.path.starts_with(notesFolder)) continue;
        try {
            enc.storedPath(entry.path);
        } catch (const LibraryError&) {
            // Not a note name: nothing to learn.
        }
    }
}

bool LibraryRewrite::rewrite(const LibraryEntry& entry) {
    if (!entry.downloaded) return false;
    std::optional<ReadResult> read;
    try {
        read = folder.read(entry.path);
    } catch (const std::exception&) {
        return false;
    }
    if (!read) return false;
    if (!direction) return true;

    auto plain = opened(entry.path, read->data);
    if (*direction == Direction::encrypt) return plain ? true : encrypt(entry.path, *read);
    return plain ? decrypt(entry.path, *read, *plain) : true;
}

// A content file's plain name says it is plain. Any other file is sealed only when it
// opens under its key name: a plain file that happens to begin with the envelope's magic
// is still plain, and is sealed by an encrypt job rather than skipped (and lost to
// reading); a damaged one is left as it is rather than holding a decrypt job forever.
std::optional<Bytes> LibraryRewrite::opened(const std::string& path, ByteView data) const {
    if (isContentFile(path)) return std::nullopt;
    if (!path.starts_with(contentFolder) && !LibraryCrypto::hasMagic(data)) return std::nullopt;
    try {
        return enc.openFromStore(path, data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool LibraryRewrite::encrypt(const std::string& path, const ReadResult& read) {
    auto stored = enc.storedPath(path);
    return place(path, stored, enc.sealForStore(stored, read.data), read.etag);
}

bool LibraryRewrite::decrypt(const std::string& path, const ReadResult& read, const Bytes& plain) {
    auto plainPath = enc.plainPath(path);
    if (!plainPath) return false;
    return place(path, *plainPath, plain, read.etag);
}

// The old name goes only while it still holds what was read: a change made meanwhile
// stays, and a later pass rewrites it.
bool LibraryRewrite::place(const std::string& from, const std::string& to, ByteView bytes,
                           const std::string& etag) {
    if (to == from) return !folder.write(from, bytes, IfMatch::etag(etag)).mismatch;
    folder.write(to, bytes, IfMatch::none());
    try {
        folder.remove(from, etag);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace quorin
