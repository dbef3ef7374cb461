/*
 * Packs the table of note names into one sealed file and unpacks it again. The constructor fixes
 * the plain header and derives the key once, and load and save both use this pair, so a file opens
 * only under the pair it was written with. On disk the header comes first, then the nonce, then
 * the AES-GCM box of tab-separated lines. Loading is all or nothing: one bad line discards the
 * whole table.
 */
#include "shell/library/NoteNameIndex.hpp"

#include "platform/Crypto.hpp"
#include "platform/Files.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryPaths.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <system_error>

namespace quorin {
namespace {

constexpr std::string_view formatLine = "QNIX1\n";
constexpr std::size_t keySize = 32;
constexpr std::size_t sealedOverhead = crypto::gcmNonceSize + crypto::gcmTagSize;

// Compares whole path components, so /a/library/x does not lie within /a/lib. A path equal to the
// folder counts as within it.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [end, _] = std::ranges::mismatch(folder, path);
    return end == folder.end();
}

// Fields are separated by tabs and entries end with a newline; a field that holds either
// cannot be written and is left out.
bool isField(std::string_view text) {
    return !text.empty() && text.find_first_of("\t\n") == std::string_view::npos;
}

// Empty text gives an empty table, but a last line without its newline fails the parse. In
// "notes/a", tab, "id", tab, "e1" the tabs are at 7 and 10, so the id is taken from 8 with length
// 2 and the etag from 11. A third tab would fall into the etag, where isField refuses it. Of
// duplicate paths the last one wins.
std::optional<NoteNameIndex::Entries> parseEntries(std::string_view text) {
    NoteNameIndex::Entries entries;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        auto line = text.substr(0, end);
        text.remove_prefix(end + 1);
        auto first = line.find('\t');
        auto second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) return std::nullopt;
        auto stored = line.substr(0, first);
        auto id = line.substr(first + 1, second - first - 1);
        auto etag = line.substr(second + 1);
        if (!stored.starts_with("notes/") || !LibraryPaths::isGenericId(id) || !isField(etag))
            return std::nullopt;
        entries.insert_or_assign(std::string(stored),
                                 NoteNameIndex::Entry{std::string(id), std::string(etag)});
    }
    return entries;
}

} // namespace

std::optional<std::filesystem::path> NoteNameIndex::placeFor(const std::filesystem::path& dataFolder,
                                                             const std::filesystem::path& libraryFolder) {
    std::error_code ignored;
    // Resolves links and dots even when the file does not exist yet, so the containment test sees
    // real places. An error leaves the path empty, which gives no place at all.
    auto file = std::filesystem::weakly_canonical(dataFolder / fileName, ignored);
    auto library = std::filesystem::weakly_canonical(libraryFolder, ignored);
    if (file.empty() || library.empty() || isWithin(file, library)) return std::nullopt;
    return file;
}

NoteNameIndex::NoteNameIndex(std::filesystem::path file, std::string libraryId, ByteView libraryKey)
    : path(std::move(file)) {
    header = std::string(formatLine) + libraryId + '\n' + LibraryCrypto::keyCheck(libraryKey) + '\n';
    key = LibraryCrypto::deriveSubkey(libraryKey, LibraryCrypto::labels::nameIndexInfo, keySize);
}

NoteNameIndex::~NoteNameIndex() {
    // Unlike a plain memset before the memory is freed, this wipe is not optimized away.
    OPENSSL_cleanse(key.data(), key.size());
}

NoteNameIndex::Entries NoteNameIndex::load() const {
    Bytes bytes;
    try {
        bytes = files::readAll(path);
    } catch (const std::exception&) {
        return {};
    }
    ByteView all(bytes);
    // The length is tested first because first() and subspan() must not reach past the end. A file
    // of exactly the minimum length holds an empty table.
    if (all.size() < header.size() + sealedOverhead ||
        !std::ranges::equal(all.first(header.size()), asBytes(header)))
        return {};
    auto sealed = all.subspan(header.size());
    auto plain = crypto::aesGcmOpen(key, sealed.first(crypto::gcmNonceSize),
                                    sealed.subspan(crypto::gcmNonceSize), asBytes(header));
    if (!plain) return {};
    auto entries =
        parseEntries(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
    return entries ? std::move(*entries) : Entries{};
}

void NoteNameIndex::save(const Entries& entries) const {
    std::string text;
    for (const auto& [stored, entry] : entries) {
        // Skipping one entry keeps the rest readable, since a stray tab or newline would make
        // parseEntries reject everything.
        if (!isField(stored) || !isField(entry.id) || !isField(entry.etag)) continue;
        text += stored;
        text += '\t';
        text += entry.id;
        text += '\t';
        text += entry.etag;
        text += '\n';
    }
    // Each save needs a fresh nonce: the key stays the same, and GCM loses its protection when a
    // nonce repeats under one key.
    auto nonce = LibraryCrypto::randomBytes(crypto::gcmNonceSize);
    auto box = crypto::aesGcmSeal(key, nonce, asBytes(text), asBytes(header));
    Bytes out(header.begin(), header.end());
    out.insert(out.end(), nonce.begin(), nonce.end());
    out.insert(out.end(), box.begin(), box.end());
    files::createFolders(path.parent_path());
    files::writeAtomic(path, out);
}

} // namespace quorin
