#pragma once
// Icon artwork turned into outlines: one node at a time, and one cached outline per icon.
#include "design/WebIcon.hpp"
#include "design/WebIconNode.hpp"
#include "ui/PathElements.hpp"

#include <array>
#include <memory>
#include <mutex>

namespace quorin {

// Appends the node's outline in its own units.
void addNode(const WebIconNode& node, ui::PathElements& path);

// Every node of an icon in list order, as one outline in the 24-unit box.
ui::PathElements buildIconPath(WebIcon icon);

// Each icon's outline, built at most once and shared. The lock covers the lookup and the
// building, so two threads asking for the same missing icon build it once.
class WebIconPathCache {
  public:
    std::shared_ptr<const ui::PathElements> path(WebIcon icon);

  private:
    std::mutex mutex_;
    std::array<std::shared_ptr<const ui::PathElements>, webIconCount> paths_;
};

// The process-wide cache, made on first use.
std::shared_ptr<const ui::PathElements> webIconPath(WebIcon icon);

} // namespace quorin
