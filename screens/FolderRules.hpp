#pragma once
// The folder browser's words for the folder rules: the parent links of a space's folders and the
// sentence for each reason a folder may not move.
#include "engine/contract/ContractTypes.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct FolderRules {
    struct Link {
        std::string id;
        std::optional<std::string> parentId;
        bool operator==(const Link&) const = default;
    };
    enum class Problem { selfTarget, descendant, depth };

    static std::vector<Link> links(const std::vector<contract::FolderNode>& folders);
    static std::string message(Problem problem);
};

} // namespace quorin
