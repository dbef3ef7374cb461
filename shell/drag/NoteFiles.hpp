#pragma once
// The files a dragged note becomes: its Markdown file and the attachments the page sends with
// it, written into a staging folder of the drag. Nothing there is ever replaced: a note's name
// already taken in the folder gets a number, and an attachment whose place is taken is left out.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::drag {

// The most attachments written with one note; later ones are left out.
inline constexpr std::size_t attachmentLimit = 500;

struct Attachment {
    std::string path;
    Bytes data;

    bool operator==(const Attachment&) const = default;
};

// The entries of the answer's "files" whose "path" is a string and whose "data" is strict
// base64, in order; the empty list when "files" is missing or not an array.
std::vector<Attachment> attachmentsOf(const json::Json& answer);

// Where an attachment's path, relative to `base`, lands: none for an absolute path, one of no
// or more than 8 pieces, an empty, "." or ".." piece, a piece of more than 200 characters or
// one holding a control character, ":" or "\".
std::optional<std::filesystem::path> resolveAttachmentURL(std::string_view path,
                                                          const std::filesystem::path& base);

// Gives each name a place in a fresh folder: a name already given earlier in the list gets " 2",
// " 3"… before its extension.
std::vector<std::string> uniqueNames(std::span<const std::string> names);

// The folder the page is told to put a note's attachments in: the note's file name without its
// extension, a space and "files" ("Plan- Q3.md" gives "Plan- Q3 files").
std::string attachmentFolderName(std::string_view fileName);

// Writes the note's text to `name` in `folder` (numbered when taken), then the first 500
// attachments under the folder. Answers what the receiver is to take: the note's file, then the
// top-level entries its attachments created, each once. Unsafe paths and taken places are left
// out; other failures throw std::system_error, and what was written before stays.
std::vector<std::filesystem::path> writeNoteFiles(std::string_view text, std::span<const Attachment> files,
                                                  const std::filesystem::path& folder, std::string_view name);

} // namespace quorin::drag
