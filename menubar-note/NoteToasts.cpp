// The toast's life: shown at once over any other, gone after its time unless a newer one came,
// or when one of its buttons is pressed (before the button's action runs).
#include "menubar-note/MenuBarNoteModel.hpp"
#include "platform/Uuid.hpp"

namespace quorin::menunote {

void MenuBarNoteModel::showToast(std::string message, ToastActions actions, std::chrono::milliseconds time) {
    toastHandlers.clear();
    NoteToast next{Uuid::random().text(), std::move(message), {}};
    for (auto& [title, run] : actions) {
        NoteToast::Action action{Uuid::random().text(), std::move(title)};
        toastHandlers[action.id] = std::move(run);
        next.actions.push_back(std::move(action));
    }
    motion = toastShowing(parts.reduceMotion());
    const auto id = next.id;
    shownToast.set(std::move(next));
    if (toastTimer != 0) parts.loop.cancel(toastTimer);
    std::weak_ptr<bool> live = alive;
    toastTimer = parts.loop.postAfter(time, [this, live, id] {
        if (live.expired()) return;
        toastTimer = 0;
        const auto& now = shownToast.current();
        if (!now || now->id != id) return;
        dismissToast();
    });
}

void MenuBarNoteModel::runToastAction(const std::string& actionId) {
    const auto found = toastHandlers.find(actionId);
    auto run = found == toastHandlers.end() ? std::function<void()>() : std::move(found->second);
    dismissToast();
    if (run) run();
}

void MenuBarNoteModel::dismissToast() {
    motion = toastLeaving(parts.reduceMotion());
    shownToast.set(std::nullopt);
    toastHandlers.clear();
}

} // namespace quorin::menunote
