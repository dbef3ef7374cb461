#pragma once
// LibraryFS of a protected library. It stands in front of another LibraryFS (normally the
// library folder's FolderFS) and gives plain paths and plain bytes, while every stored file
// except the manifest and the temporary folder is an envelope, and note ids and content
// hashes in stored paths are replaced by opaque names.
//
// Three forms of a path meet here: the plain path ("notes/<id>.qnote"), the stored path
// ("notes/<opaque>.qnote") and the key name, the stored path without the decoration of a
// cloud conflict copy, from which the file key is derived (so a copy opens with its
// original's key).
//
// One thread at a time: its caches (names mapped back, file keys, the name index) change in
// storedPath, plainPath and every operation, without a lock. Callers that may reach one object
// from several threads must serialise their calls (the library service uses it only on its queue).
#include "shell/library/LibraryCryptoFileKeys.hpp"
#include "shell/library/LibraryFS.hpp"
#include "shell/library/NoteNameIndex.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorin {

class EncryptedFS : public LibraryFS {
  public:
    enum class OpaqueKind { note, file };

    static constexpr std::size_t opaqueNameLength = 26;

    // A library key of another length than 32 bytes fails with "invalid_argument". With a name
    // index, listings map note files whose etag it knows without opening them, and keep it up
    // to date whenever they list the whole notes folder.
    EncryptedFS(std::shared_ptr<LibraryFS> inner, ByteView libraryKey,
                std::unique_ptr<NoteNameIndex> names = nullptr);
    // Wipes the library key and every key derived from it.
    ~EncryptedFS() override;
    EncryptedFS(const EncryptedFS&) = delete;
    EncryptedFS& operator=(const EncryptedFS&) = delete;

    std::vector<LibraryEntry> list(const std::string& prefix) override;
    std::optional<ReadResult> read(const std::string& path) override;
    WriteResult write(const std::string& path, ByteView data, const IfMatch& ifMatch) override;
    void remove(const std::string& path, const std::optional<std::string>& ifMatch) override;
    std::vector<ConflictVersion> conflictVersions(const std::string& path) override;
    void resolveConflicts(const std::string& path, const std::vector<std::string>& versionIds) override;
    void startDownload(const std::vector<std::string>& paths) override;

    // The stored path of a plain path; an invalid path fails with "invalid_path".
    std::string storedPath(const std::string& plainPath);
    // The plain path of a stored path; nothing when it cannot be mapped back. Never throws.
    // A cache miss reads and opens the stored file through the inner file system.
    std::optional<std::string> plainPath(const std::string& storedPath);
    static std::string keyName(std::string_view storedPath);

    Bytes sealForStore(std::string_view storedPath, ByteView bytes) const;
    // A stored file that does not open fails with "unreadable", the envelope's message and
    // the stored path.
    Bytes openFromStore(std::string_view storedPath, ByteView bytes) const;

    // 26 lower-case base-32 characters of the HMAC of the kind's tag, ":" and the name.
    std::string opaqueName(OpaqueKind kind, std::string_view name) const;
    // These two remember the pair, so the stored path maps back without reading the file.
    std::string opaqueNoteName(const std::string& id);
    std::string opaqueFileName(const std::string& hash);

  private:
    // The manifest and the temporary folder's files, stored as they are.
    static bool isStoredPlain(std::string_view storedPath);
    // Opens a stored file within its own buffer; fails like openFromStore.
    void openInPlace(std::string_view storedPath, Bytes& bytes) const;
    // Maps the note files among a listing of the whole notes folder and marks them done. With a
    // name index, files it knows at their listed etag are not opened again; afterwards it drops
    // what is gone and is saved when it changed.
    void mapNotes(const std::vector<LibraryEntry>& entries, std::vector<std::optional<std::string>>& plain,
                  std::vector<bool>& done);
    void useKnownName(const LibraryEntry& entry);
    std::optional<std::string> plainNotePath(const std::string& storedPath, std::string_view name);
    // The note id a stored note file's content gives, when it gives the file's opaque name.
    std::optional<std::string> noteIdOf(const std::string& storedPath, Bytes& stored,
                                        const std::string& opaque);
    NoteNameIndex::Entries& knownNames();
    void rememberName(const std::string& storedPath, const std::optional<std::string>& id,
                      const std::string& etag);
    std::optional<std::string> plainFilePath(const std::string& storedPath, const std::string& opaque);
    // The stored prefix a listing walks; the root stays the empty prefix.
    std::string storedPrefix(const std::string& prefix);

    std::shared_ptr<LibraryFS> inner;
    Bytes master;
    std::unordered_map<std::string, std::string> noteIds;   // opaque note name -> note id
    std::unordered_map<std::string, std::string> noteNames; // note id -> opaque note name
    std::unordered_map<std::string, std::string> shas;      // opaque file name -> content hash
    Bytes nameKey;                                          // derived once from master
    std::unique_ptr<LibraryCrypto::FileKeys> keys;          // file keys of the key names met
    std::unique_ptr<NoteNameIndex> names;
    std::optional<NoteNameIndex::Entries> known; // the index as loaded, then as learned
    bool knownChanged = false;
};

} // namespace quorin
