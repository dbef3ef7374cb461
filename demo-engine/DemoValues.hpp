#pragma once
// The contract values the demo's views answer, built from its data. Builders only read.
#include "demo-engine/DemoData.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin::demo {

const contract::CardStyle& defaultStyle();

contract::SessionValue sessionValue(const DemoData& data);
contract::PlacesValue placesValue(const DemoData& data);
contract::HomeValue homeValue(const DemoData& data);
contract::SyncStatusValue syncValue(const DemoData& data);
contract::NoteMeta noteMeta(const DemoData& data, const std::string& id);
contract::NoteBrief noteBrief(const DemoData& data, const std::string& id);
std::vector<contract::NoteRow> notesList(const DemoData& data, const contract::NotesListArgs& args);
// The notes that show in lists: not archived, not in the trash, not templates.
std::vector<contract::NoteRow> visibleNotes(const DemoData& data);
// visible holds visibleNotes(data), made once for all the cards of a view.
contract::FolderCard folderCard(const DemoData& data, const contract::FolderNode& node,
                                const std::vector<contract::NoteRow>& visible);
std::vector<contract::TaskRow> tasksInView(const DemoData& data, contract::TaskViewName view);
// Note ids in order of first sight, each with its tasks in the given order.
std::vector<std::pair<std::string, std::vector<contract::TaskRow>>>
groupTasksByNote(const std::vector<contract::TaskRow>& rows);
std::optional<contract::PlaceMoveDestination>
destination(const std::string& value, const std::vector<contract::PlaceMoveDestination>& in);
// The gate of the hello reply: none, or the named one.
contract::JSONValue gate(const std::optional<std::string>& name);

} // namespace quorin::demo
