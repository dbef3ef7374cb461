/*
 * Answers what the window's screens ask of the model by combining its stored values at the time of
 * the call, and holds a few small switches. The sidebar, names and unread count are computed
 * afresh from the watched views through SidebarModel and WindowNames. Two stores are made on first
 * use and kept from then on.
 */
#include "screens/FrameModel.hpp"
#include "screens/WindowNames.hpp"

namespace quorin {

const std::optional<TouchIdHook>& FrameModel::touchId() const {
    // The result is dropped on purpose: touchId_ is a plain field, so reading this counter is what
    // ties a reader to its changes.
    touchIdChanges.get();
    return touchId_;
}

void FrameModel::setTouchId(std::optional<TouchIdHook> hook) {
    touchId_ = std::move(hook);
    // Follows the assignment, so whoever reacts to the new count finds the new hook.
    touchIdChanges.set(touchIdChanges.peek() + 1);
}

std::vector<SidebarNode> FrameModel::sidebar() const {
    return SidebarModel::sections(session->value().current(), home->value().current(),
                                  folders->value().current());
}

// None both when the active tab shows no note and when no details of its note have arrived yet.
std::optional<contract::NoteMeta> FrameModel::activeNote() const {
    const auto note = tabs->activeRoute().noteId();
    if (!note) return std::nullopt;
    const auto& metas = noteMeta_.get();
    const auto found = metas.find(*note);
    if (found == metas.end()) return std::nullopt;
    return found->second;
}

std::string FrameModel::spaceName() const {
    return WindowNames::spaceName(session->value().current());
}

std::string FrameModel::accountName() const {
    return WindowNames::accountName(session->value().current());
}

std::int64_t FrameModel::unreadCount() const {
    return WindowNames::unreadCount(notifications_.get(), places->value().current());
}

bool FrameModel::sidebarHidden() const {
    if (sidebarCollapsed_.get()) return true;
    // Focus mode hides the sidebar only while a note is active; on other pages the flag has no
    // effect.
    return tabs->activeRoute().isNote() && focusMode_.get();
}

void FrameModel::toggleSidebar() {
    if (sidebarFloats_.peek())
        sidebarOverlayShown_.setAlways(!sidebarOverlayShown_.peek());
    else
        sidebarCollapsed_.setAlways(!sidebarCollapsed_.peek());
}

void FrameModel::floatNote(const std::string& id) {
    if (const auto owner = host.lock()) owner->frameFloatNote(id);
}

std::shared_ptr<ValueStore<contract::GraphViewsValue>> FrameModel::dnaViews() {
    if (!dnaViewsStore) dnaViewsStore = client->watch(contract::views::graphViews(std::nullopt));
    return dnaViewsStore;
}

SidebarLayoutStore& FrameModel::sidebarLayout() {
    if (!sidebarLayoutStore) {
        // The model owns this store, so a shared pointer in its callback would be a cycle that
        // keeps both alive.
        auto failed = [weak = weak_from_this()](std::string message) {
            if (const auto self = weak.lock())
                self->showToast(FrameToast::make(std::move(message), FrameToast::Tone::error));
        };
        sidebarLayoutStore = SidebarLayoutStore::create(client, std::move(failed), loop, clock);
    }
    return *sidebarLayoutStore;
}

} // namespace quorin
