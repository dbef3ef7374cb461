#include "shell/library/LibraryRewrite.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryPaths.hpp"

#include <algorithm>

namespace quorin {
namespace {

constexpr std::string_view contentFolder = "files/";
constexpr std::string_view notesFolder = "notes/";
constexpr std::string_view historyFolder = "history/";
constexpr std::size_t hashLength = 64;
// Reads of one file within a pass, while it keeps changing between its read and its write.
constexpr int attemptsPerFile = 3;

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

// A cloud drive's conflict copy of a sealed content file ("files/xy/<opaque> 2") holds
// bytes sealed under the stored path of the file it copies, which this answers.
std::optional<std::string> copiedContentFile(std::string_view path) {
    auto rest = path.substr(contentFolder.size());
    if (rest.size() < 3 || rest[2] != '/') return std::nullopt;
    auto name = rest.substr(3);
    if (name.size() <= EncryptedFS::opaqueNameLength || name.find('/') != std::string_view::npos ||
        !name.starts_with(rest.substr(0, 2)))
        return std::nullopt;
    return std::string(path.substr(0, contentFolder.size() + 3 + EncryptedFS::opaqueNameLength));
}

// The note id in a note file's name, for a path directly under notes/.
std::optional<std::string> noteIdOf(std::string_view path) {
    if (!path.starts_with(notesFolder)) return std::nullopt;
    auto name = path.substr(notesFolder.size());
    if (name.find('/') != std::string_view::npos) return std::nullopt;
    auto parsed = LibraryPaths::parseNoteName(name);
    if (!parsed) return std::nullopt;
    return parsed->id;
}

std::string recoveredPath(const std::string& storedPath) {
    auto folder = std::string(LibraryPaths::recoveredFolder) + "/";
    if (auto whole = folder + storedPath; LibraryPaths::isValid(whole)) return whole;
    // Too long to nest whole: the path's digest still keeps recovered files apart.
    return folder + crypto::hex(crypto::sha256(asBytes(storedPath)));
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
    // Notes first: opening a note names its history folder.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const LibraryEntry& entry) { return entry.path.starts_with(notesFolder); });
    if (direction == Direction::decrypt) learnNoteNames(entries);

    unfinishedNotes.clear();
    std::size_t unfinished = 0;
    for (const auto& entry : entries) {
        if (rewrite(entry)) continue;
        ++unfinished;
        if (auto id = noteIdOf(entry.path)) unfinishedNotes.insert(*id);
    }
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
    for (int attempt = 0; attempt < attemptsPerFile; ++attempt) {
        auto outcome = rewriteOnce(entry.path);
        if (outcome != Outcome::changed) return outcome == Outcome::done;
    }
    return false;
}

LibraryRewrite::Outcome LibraryRewrite::rewriteOnce(const std::string& path) {
    std::optional<ReadResult> read;
    try {
        read = folder.read(path);
    } catch (const std::exception&) {
        return Outcome::unfinished;
    }
    if (!read) return Outcome::unfinished;
    if (!direction) return Outcome::done;

    if (*direction == Direction::encrypt) {
        // Any other name under files/ counts as sealed, whatever its bytes.
        if (path.starts_with(contentFolder) && !isContentFile(path)) return Outcome::done;
        return opened(path, read->data) ? Outcome::done : encrypt(path, *read);
    }
    auto plain = opened(path, read->data);
    return plain ? decrypt(path, *read, *plain) : Outcome::done;
}

// A content file's plain name says it is plain. Any other file is sealed only when it
// opens under its key name: a plain file that happens to begin with the envelope's magic
// is still plain, and is sealed by an encrypt job rather than skipped (and lost to
// reading); a damaged one is left as it is rather than holding a decrypt job forever.
std::optional<Bytes> LibraryRewrite::opened(const std::string& path, ByteView data) const {
    if (isContentFile(path)) return std::nullopt;
    if (!path.starts_with(contentFolder)) {
        if (!LibraryCrypto::hasMagic(data)) return std::nullopt;
        return openedAs(path, data);
    }
    if (auto plain = openedAs(path, data)) return plain;
    auto original = copiedContentFile(path);
    return original ? openedAs(*original, data) : std::nullopt;
}

std::optional<Bytes> LibraryRewrite::openedAs(const std::string& storedPath, ByteView data) const {
    try {
        return enc.openFromStore(storedPath, data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LibraryRewrite::Outcome LibraryRewrite::encrypt(const std::string& path, const ReadResult& read) {
    auto stored = enc.storedPath(path);
    return place(path, stored, enc.sealForStore(stored, read.data), read.etag);
}

LibraryRewrite::Outcome LibraryRewrite::decrypt(const std::string& path, const ReadResult& read,
                                                const Bytes& plain) {
    auto plainPath = enc.plainPath(path);
    if (!plainPath) {
        if (waitsForItsNote(path)) return Outcome::unfinished;
        plainPath = recoveredPath(path);
    }
    return place(path, *plainPath, plain, read.etag);
}

bool LibraryRewrite::waitsForItsNote(const std::string& storedPath) const {
    if (!storedPath.starts_with(historyFolder)) return false;
    auto rest = std::string_view(storedPath).substr(historyFolder.size());
    return unfinishedNotes.contains(std::string(rest.substr(0, rest.find('/'))));
}

// Every write is conditional on what the job saw, so a change made meanwhile has the file
// read and rewritten again instead of being overwritten. The old name goes only while it
// still holds what was read. While a job is pending the page writes through the encrypted
// view, to stored names, and only the job writes plain ones: so a stored name that already
// holds a file the job did not write is newer than the plain file, and is kept, while a
// plain name in the way holds the job's own earlier copy and is replaced.
LibraryRewrite::Outcome LibraryRewrite::place(const std::string& from, const std::string& to, ByteView bytes,
                                              const std::string& etag) {
    if (to == from)
        return folder.write(from, bytes, IfMatch::etag(etag)).mismatch ? Outcome::changed : Outcome::done;
    auto current = folder.entry(to);
    auto own = written.find(to);
    bool newer =
        current && direction == Direction::encrypt && (own == written.end() || own->second != current->etag);
    if (!newer) {
        auto result = folder.write(to, bytes, current ? IfMatch::etag(current->etag) : IfMatch::absent());
        if (result.mismatch) return Outcome::changed;
        written.insert_or_assign(to, result.etag);
    }
    try {
        folder.remove(from, etag);
    } catch (const LibraryError& error) {
        return error.code == LibraryError::Code::mismatch ? Outcome::changed : Outcome::unfinished;
    } catch (const std::exception&) {
        return Outcome::unfinished;
    }
    return Outcome::done;
}

} // namespace quorin
