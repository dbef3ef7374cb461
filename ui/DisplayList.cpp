/*
 * Wraps a list of commands as a single command that shares it read-only; empty content adds
 * nothing.
 */
#include "ui/DisplayList.hpp"

namespace quorin::ui {

namespace {

std::shared_ptr<const DisplayList> share(DisplayList content) {
    return std::make_shared<const DisplayList>(std::move(content));
}

} // namespace

void DisplayList::opacity(double value, DisplayList content) {
    if (content.empty()) return;
    // At 1 or more no group is needed, so the content's commands join this list directly.
    if (value >= 1) {
        append(content);
        return;
    }
    add(OpacityCommand{value, share(std::move(content))});
}

void DisplayList::clip(const Rect& rect, double radius, DisplayList content) {
    if (content.empty()) return;
    add(ClipCommand{rect, radius, share(std::move(content))});
}

} // namespace quorin::ui
