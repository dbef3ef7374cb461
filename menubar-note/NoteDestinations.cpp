/*
 * Turns destinations into labels, breadcrumbs and JSON, and checks remembered ones against the
 * host's current spaces. Ids decide what a destination is; names are only display text, so
 * resolving copies fresh names from the matched space and folder. Reading JSON throws on a
 * malformed value instead of filling in a default, which leaves the caller to decide what to drop.
 */
#include "menubar-note/NoteDestinations.hpp"

#include <algorithm>
#include <stdexcept>

namespace quorin::menunote {
namespace {

std::string requiredText(const json::Json& value, const char* key) {
    const auto found = value.find(key);
    if (found == value.end() || !found->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return found->get<std::string>();
}

// A missing key and an explicit null both give none; a value of another type throws.
std::optional<std::string> optionalText(const json::Json& value, const char* key) {
    const auto found = value.find(key);
    if (found == value.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return found->get<std::string>();
}

} // namespace

const NoteDestination& personalDrafts() {
    static const NoteDestination drafts{"personal", "Personal", std::nullopt, std::nullopt};
    return drafts;
}

std::string label(const NoteDestination& destination) {
    return destination.spaceName + std::string(pathSeparator) + destination.folderName.value_or("Drafts");
}

std::optional<NoteDestination> resolved(const NoteDestination& destination,
                                        const std::vector<NoteSpace>& spaces) {
    const auto space = std::ranges::find(spaces, destination.space, &NoteSpace::id);
    if (space == spaces.end() || !space->canEdit) return std::nullopt;
    // Without a folder id the result is the space's drafts, and a folder name stored without an id
    // is dropped here.
    if (!destination.folderId) return NoteDestination{space->id, space->name, std::nullopt, std::nullopt};
    const auto folder = std::ranges::find(space->folders, *destination.folderId, &NoteFolder::id);
    if (folder == space->folders.end()) return std::nullopt;
    return NoteDestination{space->id, space->name, folder->id, folder->name};
}

bool sameTarget(const NoteDestination& a, const NoteDestination& b) {
    return a.space == b.space && a.folderId == b.folderId;
}

// Relies on the folders being listed with parents before their children, and walks backwards from
// the folder, taking each entry shallower than the last one taken. With A(0), B(1), C(1), D(2),
// the path for D takes C, skips B because 1 is not below 1, then takes A: the space name, A, C. D
// itself is not part of the path.
std::string folderPath(const NoteSpace& space, const std::optional<std::string>& folderId) {
    if (!folderId) return space.name;
    const auto folder = std::ranges::find(space.folders, *folderId, &NoteFolder::id);
    if (folder == space.folders.end()) return space.name;
    std::vector<std::string> ancestors;
    auto limit = folder->depth;
    for (auto earlier = folder; limit > 0 && earlier != space.folders.begin();) {
        --earlier;
        if (earlier->depth < limit) {
            ancestors.push_back(earlier->name);
            limit = earlier->depth;
        }
    }
    std::string path = space.name;
    for (auto name = ancestors.rbegin(); name != ancestors.rend(); ++name)
        path += std::string(pathSeparator) + *name;
    return path;
}

json::Json destinationJson(const NoteDestination& destination) {
    json::Json object{{"space", destination.space}, {"spaceName", destination.spaceName}};
    // Absent values are left out of the object rather than written as null.
    if (destination.folderId) object["folderId"] = *destination.folderId;
    if (destination.folderName) object["folderName"] = *destination.folderName;
    return object;
}

NoteDestination destinationFromJson(const json::Json& value) {
    if (!value.is_object()) throw std::invalid_argument("a destination is not an object");
    return {requiredText(value, "space"), requiredText(value, "spaceName"), optionalText(value, "folderId"),
            optionalText(value, "folderName")};
}

} // namespace quorin::menunote
