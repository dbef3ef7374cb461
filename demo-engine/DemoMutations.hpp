#pragma once
// The changes the demo's commands make to its notes and folders, and the folder ranks and
// tree order they keep. None reports an error: the commands decide what a miss means.
#include "demo-engine/DemoData.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin::demo {

using NewId = std::function<std::string()>;

// "done" holds the given ids that name a note, "skipped" counts the others.
contract::JSONValue bulkResult(const DemoData& data, const std::vector<std::string>& ids);

void setStarred(DemoData& data, bool starred, const std::vector<std::string>& ids, const NewId& newId);
void setArchived(DemoData& data, bool archived, const std::vector<std::string>& ids, const NewId& newId);
void setTrashed(DemoData& data, bool inTrash, const std::vector<std::string>& ids, const NewId& newId);
void setFolder(DemoData& data, const std::optional<contract::FolderChip>& chip,
               const std::vector<std::string>& ids, const NewId& newId);

const contract::FolderNode* findFolder(const DemoData& data, const std::string& id);
// True when the folder is the ancestor or the folder itself.
bool isSelfOrDescendant(const DemoData& data, const std::string& folder, const std::string& ancestor);
void recountFolderNotes(DemoData& data);
std::optional<std::size_t> taskIndex(const DemoData& data, const std::string& id);

std::optional<std::string> folderRank(const std::string& id, const std::vector<contract::FolderNode>& in);
bool isAfterRank(const contract::FolderNode& folder, const std::optional<std::string>& rank);
std::string rankBetween(const std::string& previous, const contract::FolderNode* next);
std::string rankBefore(const contract::FolderNode& first);

// Depth-first from the roots, siblings by rank; folders out of reach of the roots drop out.
std::vector<contract::FolderNode> flattenFolders(const std::vector<contract::FolderNode>& folders);

} // namespace quorin::demo
