#pragma once
// One pass of the encryption job over a library folder: every file not yet in the form
// the job wants is sealed under its stored name or opened back to its plain name. A file
// that can't be rewritten now (still downloading, changed meanwhile, not mapped back)
// is counted and left for a later pass; the files themselves are the job's only progress.
#include "shell/library/EncryptedFS.hpp"
#include "shell/library/FolderFS.hpp"

#include <cstddef>
#include <optional>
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
    // Whether the entry is in the target form afterwards.
    bool rewrite(const LibraryEntry& entry);
    // The plain bytes of a sealed file; nothing for a plain one.
    std::optional<Bytes> opened(const std::string& path, ByteView data) const;
    bool encrypt(const std::string& path, const ReadResult& read);
    bool decrypt(const std::string& path, const ReadResult& read, const Bytes& plain);
    bool place(const std::string& from, const std::string& to, ByteView bytes, const std::string& etag);
    void learnNoteNames(const std::vector<LibraryEntry>& entries);

    FolderFS& folder;
    EncryptedFS& enc;
    std::optional<Direction> direction;
};

} // namespace quorin
