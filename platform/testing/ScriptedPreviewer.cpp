/*
 * Keeps one closing callback at a time: closeByUser runs it, while close and a later show drop it
 * unheard.
 */
#include "platform/testing/ScriptedPreviewer.hpp"

#include <utility>

namespace quorin {

void ScriptedPreviewer::show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
                             std::function<void()> whenClosed) {
    previews.push_back({std::move(files), std::move(parent)});
    closed = std::move(whenClosed);
    open = true;
}

void ScriptedPreviewer::close() {
    ++closeCalls;
    closed = nullptr;
    open = false;
}

bool ScriptedPreviewer::closeByUser() {
    if (!open) return false;
    open = false;
    // Emptied and marked closed first, so the callback runs once and may show another preview.
    if (auto tell = std::exchange(closed, nullptr)) tell();
    return true;
}

} // namespace quorin
