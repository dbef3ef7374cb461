/*
 * Turns plain library paths into stored ones and back, and seals and opens what is stored under
 * them. The way out is a keyed hash of the note id or content hash, which cannot be reversed, so
 * the way back relies on the pairs remembered in noteIds and shas or, on a miss, opens the stored
 * file and checks that its content gives the same opaque name. Sealing and opening both derive
 * their key from keyName, so a file opens only while both see the same key name. History folders
 * hold no such proof: they map back once their note's id has been met.
 */
#include "shell/library/EncryptedFS.hpp"

#include "platform/Crypto.hpp"
#include "platform/Json.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <openssl/crypto.h>

#include <initializer_list>
#include <vector>

namespace quorin {
namespace {

using Code = LibraryError::Code;
namespace labels = LibraryCrypto::labels;

constexpr std::size_t libraryKeySize = 32;
constexpr std::string_view crockfordLower = "0123456789abcdefghjkmnpqrstvwxyz";

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> components;
    components.reserve(4); // the paths that map have three components or a few more
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return components;
}

// Listings map every file: one allocation per path.
std::string concat(std::initializer_list<std::string_view> strings) {
    std::size_t size = 0;
    for (auto item : strings)
        size += item.size();
    std::string out;
    out.reserve(size);
    for (auto item : strings)
        out += item;
    return out;
}

// The folder and its further components, each after a "/".
std::string historyPath(std::string_view folder, const std::vector<std::string_view>& components) {
    // The first two components are replaced by "history/" and the folder: "history/a/v.qver" with
    // folder "x" becomes "history/x/v.qver".
    std::string out = concat({"history/", folder});
    for (std::size_t i = 2; i < components.size(); ++i) {
        out += '/';
        out += components[i];
    }
    return out;
}

// The subfolder comes from the name itself: "abcd" lies at "files/ab/abcd". A path's own middle
// component is therefore ignored when it is mapped.
std::string contentPath(std::string_view name) {
    return concat({"files/", name.substr(0, 2), "/", name});
}

// Five bits at a time from the most significant bit of the first byte on (RFC 4648 order).
std::string base32(ByteView bytes, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        std::size_t bit = i * 5;
        std::size_t byte = bit / 8;
        // The window is 16 bits wide, so taking five bits from an offset needs a shift of 11 minus
        // that offset. For the last of 26 characters, bit is 125, byte 15 and the offset 5: a
        // shift of 6 takes three bits of byte 15 and two of byte 16. 26 characters thus need 17
        // bytes, and the HMAC has 32.
        unsigned window = unsigned(bytes[byte]) << 8 | (byte + 1 < bytes.size() ? bytes[byte + 1] : 0u);
        out += crockfordLower[(window >> (11 - bit % 8)) & 31];
    }
    return out;
}

void requireValid(std::string_view path) {
    if (!LibraryPaths::isValid(path))
        throw LibraryError(Code::invalidPath, std::string(texts::invalidLibraryPath));
}

} // namespace

EncryptedFS::EncryptedFS(std::shared_ptr<LibraryFS> inner, ByteView libraryKey,
                         std::unique_ptr<NoteNameIndex> names)
    : inner(std::move(inner)), master(libraryKey.begin(), libraryKey.end()), names(std::move(names)) {
    if (master.size() != libraryKeySize)
        throw LibraryError(Code::invalidArgument, std::string(texts::libraryKeySize));
    nameKey = LibraryCrypto::deriveSubkey(master, labels::nameKeyInfo, libraryKeySize);
    keys = std::make_unique<LibraryCrypto::FileKeys>(master);
}

EncryptedFS::~EncryptedFS() {
    // A plain overwrite just before the memory is freed could be optimised away; OPENSSL_cleanse
    // is not.
    OPENSSL_cleanse(master.data(), master.size());
    OPENSSL_cleanse(nameKey.data(), nameKey.size());
}

std::string EncryptedFS::storedPath(const std::string& plainPath) {
    requireValid(plainPath);
    auto components = splitComponents(plainPath);
    if (components.size() == 2 && components[0] == "notes") {
        // What follows the id is kept, so a conflict copy's decoration stays readable in the
        // stored name. Placeholders and names that do not parse fall through to the unchanged
        // path.
        auto name = LibraryPaths::parseNoteName(components[1]);
        if (name && !name->placeholder)
            return concat({"notes/", opaqueNoteName(name->id), components[1].substr(name->id.size())});
    }
    if (components.size() >= 2 && components[0] == "history")
        return historyPath(opaqueNoteName(std::string(components[1])), components);
    if (components.size() == 3 && components[0] == "files")
        return contentPath(opaqueFileName(std::string(components[2])));
    // The path stays as it is, but the content is still sealed unless isStoredPlain accepts it.
    return plainPath;
}

std::optional<std::string> EncryptedFS::plainPath(const std::string& storedPath) {
    auto components = splitComponents(storedPath);
    if (components.size() == 2 && components[0] == "notes") return plainNotePath(storedPath, components[1]);
    if (components.size() >= 2 && components[0] == "history") {
        // No file is opened here: the id must already be in noteIds, which is why list maps the
        // notes before a history listing.
        auto known = noteIds.find(std::string(components[1]));
        if (known == noteIds.end()) return std::nullopt;
        return historyPath(known->second, components);
    }
    if (components.size() == 3 && components[0] == "files")
        return plainFilePath(storedPath, std::string(components[2]));
    return storedPath;
}

std::optional<std::string> EncryptedFS::plainNotePath(const std::string& storedPath, std::string_view name) {
    auto parsed = LibraryPaths::parseNoteName(name);
    if (!parsed || parsed->placeholder) return storedPath;
    auto rest = name.substr(parsed->id.size());
    // A conflict copy shares its original's opaque id, so once either is known the other maps
    // without a read.
    if (auto known = noteIds.find(parsed->id); known != noteIds.end())
        return concat({"notes/", known->second, rest});
    std::optional<ReadResult> stored;
    try {
        stored = inner->read(storedPath);
    } catch (const std::exception&) {
        // Nothing is remembered after a failed read, so the next call tries again.
        return std::nullopt;
    }
    if (!stored) return storedPath;
    auto id = noteIdOf(storedPath, stored->data, parsed->id);
    // The etag is that of the bytes just read, not of a listing. An empty id removes the entry
    // from the index.
    if (names) rememberName(storedPath, id, stored->etag);
    if (!id) return std::nullopt;
    return concat({"notes/", *id, rest});
}

std::optional<std::string> EncryptedFS::noteIdOf(const std::string& storedPath, Bytes& stored,
                                                 const std::string& opaque) {
    try {
        openInPlace(storedPath, stored);
        auto note = json::parse(stored);
        if (!note.is_object()) return std::nullopt;
        auto id = note.find("id");
        if (id == note.end() || !id->is_string()) return std::nullopt;
        auto& text = id->get_ref<std::string&>();
        // Only a note id can come from a note file's name; other text could lead out of "notes/".
        if (!LibraryPaths::isGenericId(text) || opaqueNoteName(text) != opaque) return std::nullopt;
        return std::move(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> EncryptedFS::plainFilePath(const std::string& storedPath,
                                                      const std::string& opaque) {
    if (auto known = shas.find(opaque); known != shas.end()) return contentPath(known->second);
    try {
        auto stored = inner->read(storedPath);
        if (!stored) return std::nullopt;
        openInPlace(storedPath, stored->data);
        auto hash = crypto::hex(crypto::sha256(stored->data));
        // The name is proved by the content: a file whose plain bytes hash to something else stays
        // unmapped. The call also fills shas, sparing the next lookup the read and the hash.
        if (opaqueFileName(hash) != opaque) return std::nullopt;
        return contentPath(hash);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string EncryptedFS::storedPrefix(const std::string& prefix) {
    if (prefix.empty()) return prefix;
    // The stored folder "files/xy" holds opaque names beginning with "xy", not hashes: a
    // plain content folder can only be found among all stored content files.
    auto components = splitComponents(prefix);
    if (components.size() == 2 && components[0] == "files") return "files";
    return storedPath(prefix);
}

bool EncryptedFS::isStoredPlain(std::string_view storedPath) {
    // The "/" must follow the folder's name, so a name that merely begins like it is still sealed.
    return storedPath == manifestFileName ||
           (storedPath.starts_with(FolderFS::tempFolderName) &&
            storedPath.substr(FolderFS::tempFolderName.size()).starts_with('/'));
}

std::string EncryptedFS::keyName(std::string_view storedPath) {
    auto components = splitComponents(storedPath);
    if (components.size() == 2 && components[0] == "notes") {
        if (auto name = LibraryPaths::parseNoteName(components[1]))
            return concat({"notes/", name->id, LibraryPaths::noteSuffix});
    }
    if (components.size() == 3 && components[0] == "history") {
        constexpr std::string_view versionSuffix = ".qver";
        auto version = components[2];
        // Cuts at the first space or "(", whichever comes first: "v1 (2).qver" and "v1(2).qver"
        // both give "v1.qver". A name that begins with one of them has nothing before the cut and
        // keeps its full path as key name.
        auto cut = version.find_first_of(" (");
        if (cut != std::string_view::npos && cut > 0 && version.ends_with(versionSuffix))
            return concat({"history/", components[1], "/", version.substr(0, cut), versionSuffix});
    }
    return std::string(storedPath);
}

Bytes EncryptedFS::sealForStore(std::string_view storedPath, ByteView bytes) const {
    if (isStoredPlain(storedPath)) return {bytes.begin(), bytes.end()};
    // Content files are sealed in chunks, the rest whole; openInPlace opens both with the same
    // call.
    if (storedPath.starts_with("files/"))
        return LibraryCrypto::sealChunked(*keys, keyName(storedPath), bytes, LibraryCrypto::defaultChunkSize);
    return LibraryCrypto::sealWhole(*keys, keyName(storedPath), bytes);
}

Bytes EncryptedFS::openFromStore(std::string_view storedPath, ByteView bytes) const {
    Bytes plain(bytes.begin(), bytes.end());
    openInPlace(storedPath, plain);
    return plain;
}

void EncryptedFS::openInPlace(std::string_view storedPath, Bytes& bytes) const {
    if (isStoredPlain(storedPath)) return;
    try {
        LibraryCrypto::openEnvelopeInPlace(*keys, keyName(storedPath), bytes);
    } catch (const LibraryCrypto::EnvelopeError& error) {
        throw LibraryError(Code::unreadable, error.description(), std::string(storedPath));
    }
}

std::string EncryptedFS::opaqueName(OpaqueKind kind, std::string_view name) const {
    // The tag keeps the kinds apart: the same text as note id and as hash gives two different
    // names.
    std::string message(kind == OpaqueKind::note ? labels::noteTag : labels::fileTag);
    message += ':';
    message += name;
    return base32(crypto::hmacSha256(nameKey, asBytes(message)), opaqueNameLength);
}

std::string EncryptedFS::opaqueNoteName(const std::string& id) {
    // An open library reads the same notes again and again: each name is computed once.
    if (auto known = noteNames.find(id); known != noteNames.end()) return known->second;
    auto name = opaqueName(OpaqueKind::note, id);
    // Overwrites an id that useKnownName took from the index, so a computed pair wins.
    noteIds.insert_or_assign(name, id);
    noteNames.emplace(id, name);
    return name;
}

std::string EncryptedFS::opaqueFileName(const std::string& hash) {
    auto name = opaqueName(OpaqueKind::file, hash);
    shas.insert_or_assign(name, hash);
    return name;
}

} // namespace quorin
