#pragma once
// The parent and child links of a space's folders, with the rules for moving one folder into
// another: never into itself or its own subtree, and never deeper than five levels.
#include "engine/contract/ContractTypes.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class FolderTree {
  public:
    static constexpr int maxDepth = 5;
    enum class Refusal { selfTarget, descendant, tooDeep };

    explicit FolderTree(const std::vector<contract::FolderNode>& folders);

    bool contains(const std::string& id) const { return parent.contains(id); }
    std::optional<std::string> parentOf(const std::string& id) const;
    std::vector<std::string> children(const std::optional<std::string>& of) const;
    // Ancestors counted up to 64.
    int depth(const std::string& id) const;
    // The longest chain of subfolders below the folder. Links that lead back to a folder already
    // on the chain (a folder that names itself or a descendant as parent) end it there.
    int height(const std::string& id) const;
    bool isWithin(const std::string& id, const std::string& ancestor) const;
    std::optional<Refusal> canMove(const std::string& folder, const std::optional<std::string>& into) const;
    // The sibling a folder dropped at a position of the parent's children lands after; none for first.
    std::optional<std::string> afterId(const std::string& dropping, const std::optional<std::string>& into,
                                       int index) const;

  private:
    int heightOf(const std::string& id, std::map<std::string, int>& known,
                 std::vector<std::string>& chain) const;

    std::map<std::string, std::optional<std::string>> parent;
    std::map<std::optional<std::string>, std::vector<std::string>> kids;
};

} // namespace quorin
