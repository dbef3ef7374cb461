#pragma once
// One pass of the encryption job over a library folder: every file not yet in the form
// the job wants is sealed under its stored name or opened back to its plain name. A file
// that can't be rewritten now (still downloading, changed meanwhile) is counted and left
// for a later pass; the files themselves are the job's only progress. A sealed file whose
// plain name can't be learnt is opened into the recovered folder, so decrypting always ends.
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/FolderFS.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorin {

class LibraryRewrite {
  public:
    enum class Direction { encrypt, decrypt };

    // Without a direction nothing is rewritten; files that can't be read still count.
    LibraryRewrite(FolderFS& folder, EncryptedFS& enc, std::optional<Direction> direction);

    // Lists the folder afresh, asks for missing downloads and rewrites what it can.
    // Answers the number of files left unfinished. Name mapping, sealing and write
    // failures are thrown.
    std::size_t pass();

  private:
    // changed: a file moved under the job between its read and its write; read it again.
    enum class Outcome { done, unfinished, changed };

    // Whether the entry is in the target form afterwards.
    bool rewrite(const LibraryEntry& entry);
    Outcome rewriteOnce(const std::string& path);
    // The plain bytes of a sealed file; nothing for a plain one.
    std::optional<Bytes> opened(const std::string& path, ByteView data) const;
    std::optional<Bytes> openedAs(const std::string& storedPath, ByteView data) const;
    Outcome encrypt(const std::string& path, const ReadResult& read);
    Outcome decrypt(const std::string& path, const ReadResult& read, const Bytes& plain);
    Outcome place(const std::string& from, const std::string& to, ByteView bytes, const std::string& etag);
    void learnNoteNames(const std::vector<LibraryEntry>& entries);
    // A history file whose note is still to come maps back once the note is opened.
    bool waitsForItsNote(const std::string& storedPath) const;

    FolderFS& folder;
    EncryptedFS& enc;
    std::optional<Direction> direction;
    // Note names (stored ones in a decrypt pass) whose note file this pass left unfinished.
    std::set<std::string> unfinishedNotes;
    // The etag of every file this run wrote, so a later look can tell its own write apart.
    std::map<std::string, std::string> written;
};

} // namespace quorin
