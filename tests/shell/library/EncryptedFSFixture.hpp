/*
 * Gives a test two ways into one folder. `encrypted` and the objects from `fresh()` go through the
 * shared counting layer, while `store`, `storedOf` and `opaqueNote` work on `inner` with throwaway
 * objects, so preparing a library leaves the counts at zero and teaches `encrypted` no names.
 * Paths given to the helpers are plain unless they are called stored, and what the counting layer
 * records are stored paths.
 */
#pragma once
// An EncryptedFS over a FolderFS of a fresh library folder, with a counting layer in
// between that shows which stored files the encrypted side reads.
#include "FolderFSFixture.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/LibraryCrypto.hpp"

#include <map>
#include <numeric>
#include <ostream>

namespace quorin {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `LibraryError`; elsewhere a failed comparison would print raw bytes.
inline void PrintTo(const LibraryError& error, std::ostream* out) {
    *out << LibraryError::rawValue(error.code) << " \"" << error.message << "\" "
         << error.path.value_or("(no path)");
}

} // namespace quorin

namespace quorin::testing {

// Forwards every call and records reads, listings and download requests.
class CountingFS : public LibraryFS {
  public:
    explicit CountingFS(std::shared_ptr<LibraryFS> inner) : inner(std::move(inner)) {}

    std::vector<LibraryEntry> list(const std::string& prefix) override {
        lists.push_back(prefix);
        return inner->list(prefix);
    }
    std::optional<ReadResult> read(const std::string& path) override {
        // Counted before forwarding, so a read that throws or returns nothing counts too.
        ++reads[path];
        return inner->read(path);
    }
    std::optional<ReadResult> readSealed(const std::string& path, const Opener& open) override {
        // Shares the map with `read`: a file opened once each way counts as 2.
        ++reads[path];
        return inner->readSealed(path, open);
    }
    WriteResult write(const std::string& path, ByteView data, const IfMatch& ifMatch) override {
        return inner->write(path, data, ifMatch);
    }
    void remove(const std::string& path, const std::optional<std::string>& ifMatch) override {
        inner->remove(path, ifMatch);
    }
    std::vector<ConflictVersion> conflictVersions(const std::string& path) override {
        return inner->conflictVersions(path);
    }
    void resolveConflicts(const std::string& path, const std::vector<std::string>& versionIds) override {
        inner->resolveConflicts(path, versionIds);
    }
    void startDownload(const std::vector<std::string>& paths) override {
        // Keeps each call as one batch, so tests can check both the grouping and the order.
        downloads.push_back(paths);
        inner->startDownload(paths);
    }

    int totalReads() const {
        int total = 0;
        for (const auto& [path, count] : reads)
            total += count;
        return total;
    }
    void clear() {
        reads.clear();
        lists.clear();
        downloads.clear();
    }

    std::map<std::string, int> reads;
    std::vector<std::string> lists;
    std::vector<std::vector<std::string>> downloads;

  private:
    std::shared_ptr<LibraryFS> inner;
};

inline constexpr std::string_view noteId = "01HZX3Q8V5K2M9N4P6R7S8T9VW";
inline constexpr std::string_view otherNoteId = "01HZX3Q8V5K2M9N4P6R7S8T9VX";

// Counts up from `first`: `keyOf(1)` holds the bytes 1 to 32, `keyOf(2)` holds 2 to 33.
inline Bytes keyOf(std::uint8_t first) {
    Bytes key(32);
    std::iota(key.begin(), key.end(), first);
    return key;
}

// Nothing is escaped, so `id` and `body` must not contain quotes or backslashes.
inline std::string noteJson(std::string_view id, std::string_view body = "text") {
    return R"({"id":")" + std::string(id) + R"(","body":")" + std::string(body) + R"("})";
}

inline std::string sha(std::string_view content) {
    return crypto::hex(crypto::sha256(asBytes(content)));
}

// The folder is the first two hex digits of the hash, and the name is all 64.
inline std::string contentPath(std::string_view content) {
    auto hash = sha(content);
    return "files/" + hash.substr(0, 2) + "/" + hash;
}

class EncryptedFSTest : public FolderFSTest {
  protected:
    // Members initialise in the order they are declared. `fresh()` uses `counting` and `key`, so
    // `encrypted` has to stay declared after both.
    EncryptedFSTest()
        : key(keyOf(1)), inner(std::make_shared<FolderFS>(root, cloud)),
          counting(std::make_shared<CountingFS>(inner)), encrypted(fresh()) {}

    std::unique_ptr<EncryptedFS> fresh() const { return std::make_unique<EncryptedFS>(counting, key); }

    // Stores a file through a throwaway object, so the object under test stays cold.
    std::string store(const std::string& plainPath, std::string_view content) const {
        EncryptedFS writer(inner, key);
        writer.write(plainPath, asBytes(content), IfMatch::none());
        return writer.storedPath(plainPath);
    }
    // Asks a throwaway object because `storedPath` on `encrypted` would make it remember the name,
    // and a later listing would no longer be cold.
    std::string storedOf(const std::string& plainPath) const {
        return EncryptedFS(inner, key).storedPath(plainPath);
    }
    std::string opaqueNote(std::string_view id) const {
        return EncryptedFS(inner, key).opaqueName(EncryptedFS::OpaqueKind::note, id);
    }
    Bytes onDisk(const std::string& storedPath) const { return files::readAll(root / storedPath); }

    Bytes key;
    std::shared_ptr<FolderFS> inner;
    std::shared_ptr<CountingFS> counting;
    std::unique_ptr<EncryptedFS> encrypted;
};

} // namespace quorin::testing
