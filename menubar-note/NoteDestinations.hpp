#pragma once
// Where a menu-bar note goes: the label of a destination, its resolution against the spaces the
// host answered, the breadcrumb of a folder and the destinations' JSON form in the settings.
#include "platform/Json.hpp"
#include "shell/MenuBarNoteHost.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::menunote {

// Between the parts of labels and breadcrumbs.
inline constexpr std::string_view pathSeparator = " \u203A ";

// The personal space's drafts: where a note goes when nothing valid is remembered.
const NoteDestination& personalDrafts();

// The space name, then the folder name or "Drafts".
std::string label(const NoteDestination& destination);

// The destination with the current names, or none when its space is gone or read-only or its
// folder is gone.
std::optional<NoteDestination> resolved(const NoteDestination& destination,
                                        const std::vector<NoteSpace>& spaces);

// The same space and folder, whatever the names.
bool sameTarget(const NoteDestination& a, const NoteDestination& b);

// The space name and the folder's ancestors, outermost first; the space name alone for no
// folder or a folder the space does not hold.
std::string folderPath(const NoteSpace& space, const std::optional<std::string>& folderId);

json::Json destinationJson(const NoteDestination& destination);
// Throws std::invalid_argument when a required key is missing or a value has the wrong type.
NoteDestination destinationFromJson(const json::Json& value);

} // namespace quorin::menunote
