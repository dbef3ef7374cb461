#pragma once
// One dragged bundle of notes and folders, as the lists and folder views hand it on.
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct FolderRef {
    std::string id;
    std::string name;
    std::optional<std::string> parentId;
    bool operator==(const FolderRef&) const = default;
};

struct NoteDragItem {
    // The notes' ids, in drag order.
    std::vector<std::string> notes;
    std::vector<FolderRef> folders;
    const std::vector<std::string>& ids() const { return notes; }
    bool operator==(const NoteDragItem&) const = default;
};

} // namespace quorin
