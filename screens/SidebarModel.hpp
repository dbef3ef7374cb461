#pragma once
// The outline sidebar's sections, built from the session, home and folder-tree values of the
// current space: fixed destinations with counts, the folder outline, the tags and "More".
#include "screens/FrameRoute.hpp"

#include "engine/contract/ContractTypes.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct SidebarNode {
    enum class Kind { header, destination, folder, tag };

    std::string id;
    Kind kind = Kind::header;
    // The destination's route; only for destinations.
    std::optional<FrameRoute> destination;
    std::string title;
    std::string symbol;
    std::optional<std::int64_t> count;
    std::optional<std::string> colorId;
    contract::SyncMark sync = contract::SyncMark::saved;
    std::vector<SidebarNode> children;

    std::optional<FrameRoute> route() const;
    std::optional<std::string> folderId() const;

    bool operator==(const SidebarNode&) const = default;
};

namespace SidebarModel {

inline constexpr std::string_view folderPrefix = "folder:";
inline constexpr std::string_view tagPrefix = "tag:";
inline constexpr std::string_view topHeader = "header:top";
inline constexpr std::string_view foldersHeader = "header:folders";
inline constexpr std::string_view tagsHeader = "header:tags";
inline constexpr std::string_view moreHeader = "header:more";

std::vector<SidebarNode> sections(const std::optional<contract::SessionValue>& session,
                                  const std::optional<contract::HomeValue>& home,
                                  const std::optional<contract::FoldersTreeValue>& tree);
// Folders whose parent links form a cycle are reached from no root and left out.
std::vector<SidebarNode> folderTree(const std::vector<contract::FolderNode>& folders);
std::optional<std::string> selectionId(const FrameRoute& route);

} // namespace SidebarModel

} // namespace quorin
