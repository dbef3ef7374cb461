/*
 * Turns a page's answer for one note into files below a staging folder. attachmentsOf picks the
 * usable entries out of the JSON; writeNoteFiles writes the note first and then its attachments,
 * asking resolveAttachmentURL where each path may land. The names have to be settled earlier,
 * since the page is told its attachment folder along with the question: uniqueNames separates
 * equal names, and attachmentFolderName works from the result.
 */
#include "shell/drag/NoteFiles.hpp"

#include "platform/Base64.hpp"
#include "platform/Files.hpp"
#include "platform/PrivateTemp.hpp"
#include "platform/Unicode.hpp"
#include "shell/SafeFileName.hpp"

#include <algorithm>
#include <set>
#include <system_error>

namespace quorin::drag {
namespace {

constexpr std::size_t mostPieces = 8;
constexpr std::size_t longestPiece = 200;

// Empty pieces are kept, so that isSafePiece can refuse them: "a//b" gives "a", "" and "b", and an
// empty path gives one empty piece.
std::vector<std::string_view> piecesOf(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        pieces.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return pieces;
        start = slash + 1;
    }
}

bool hasUnsafePathCharacter(std::string_view piece) {
    // Where char is signed, a UTF-8 byte of 0x80 or more is negative; without the cast it would
    // count as a control character.
    return std::ranges::any_of(
        piece, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == ':' || c == '\\'; });
}

bool isSafePiece(std::string_view piece) {
    if (piece.empty() || piece == "." || piece == ".." || hasUnsafePathCharacter(piece)) return false;
    // The limit counts graphemes, not bytes, and a piece for which no count comes back is refused.
    const auto length = unicode::graphemeCount(piece);
    return length && *length <= longestPiece;
}

} // namespace

std::vector<Attachment> attachmentsOf(const json::Json& answer) {
    std::vector<Attachment> found;
    if (!answer.is_object()) return found;
    const auto files = answer.find("files");
    if (files == answer.end() || !files->is_array()) return found;
    for (const auto& entry : *files) {
        if (!entry.is_object()) continue;
        const auto path = entry.find("path");
        const auto data = entry.find("data");
        if (path == entry.end() || !path->is_string() || data == entry.end() || !data->is_string()) continue;
        auto bytes = base64::decode(data->get_ref<const std::string&>());
        if (!bytes) continue;
        found.push_back({path->get<std::string>(), std::move(*bytes)});
    }
    return found;
}

std::optional<std::filesystem::path> resolveAttachmentURL(std::string_view path,
                                                          const std::filesystem::path& base) {
    if (path.starts_with('/')) return std::nullopt;
    const auto pieces = piecesOf(path);
    if (pieces.empty() || pieces.size() > mostPieces || !std::ranges::all_of(pieces, isSafePiece))
        return std::nullopt;
    auto resolved = base;
    for (const auto piece : pieces)
        resolved /= std::string(piece);
    // The closing slash keeps "/tmp/ab" from passing as a place inside "/tmp/a". The base has to
    // come without a trailing slash of its own, or the root would end in two and match nothing.
    const auto root = base.lexically_normal().string() + "/";
    if (!resolved.lexically_normal().string().starts_with(root)) return std::nullopt;
    return resolved;
}

std::vector<std::string> uniqueNames(std::span<const std::string> names) {
    std::set<std::string> taken;
    std::vector<std::string> given;
    for (const auto& name : names) {
        auto candidate = name;
        // Each try numbers the original name, so a third "A.md" finds "A 2.md" taken and becomes
        // "A 3.md".
        for (int number = 2; taken.contains(candidate); ++number)
            candidate = numberedFileName(name, number);
        taken.insert(candidate);
        given.push_back(std::move(candidate));
    }
    return given;
}

std::string attachmentFolderName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    // A dot in first place does not start an extension: ".md" gives ".md files", while "a.b.md"
    // gives "a.b files".
    const auto stem = dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    return std::string(stem) + " files";
}

std::vector<std::filesystem::path> writeNoteFiles(std::string_view text, std::span<const Attachment> files,
                                                  const std::filesystem::path& folder,
                                                  std::string_view name) {
    std::vector<std::filesystem::path> entries{writeUniqueFile(folder, name, asBytes(text))};
    const auto count = std::min(files.size(), attachmentLimit);
    for (const auto& file : files.first(count)) {
        const auto target = resolveAttachmentURL(file.path, folder);
        if (!target) continue;
        // Stands outside the try, so an error in making the folders ends the call; just a taken
        // file place is passed over.
        files::createFolders(target->parent_path());
        try {
            files::writePrivateFile(target->parent_path(), target->filename().string(), file.data);
        } catch (const std::system_error& error) {
            if (error.code() != std::errc::file_exists) throw;
            continue;
        }
        // For "/s/Plan files/img/a.png" in "/s" this is "/s/Plan files". A second image there
        // yields the same entry and is not listed again, so the receiver takes the folder once,
        // with all it holds.
        const auto top = folder / *target->lexically_relative(folder).begin();
        if (std::ranges::find(entries, top) == entries.end()) entries.push_back(top);
    }
    return entries;
}

} // namespace quorin::drag
