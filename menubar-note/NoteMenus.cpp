// The panel's menus as data for the toolkit's menus: titles, key labels, enabled states and
// actions that do nothing once the model is gone.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "platform/Files.hpp"

namespace quorin::menunote {
namespace {

constexpr std::string_view couldNotCopy = "Quorin couldn't copy that screenshot.";

StatusMenuItem separator() {
    return StatusMenuItem{StatusMenuItem::Kind::separator};
}

StatusMenuItem item(std::string title, std::string key, bool enabled, std::function<void()> run) {
    StatusMenuItem entry;
    entry.title = std::move(title);
    entry.key = std::move(key);
    entry.enabled = enabled;
    entry.run = std::move(run);
    return entry;
}

} // namespace

// The weak pointer to the model's alive flag expires with the model, so a menu that stays open
// longer can still run its entries harmlessly. The flag must be tested before this is used, since
// the captured pointer alone cannot tell.
std::function<void()> MenuBarNoteModel::whileAlive(std::function<void(MenuBarNoteModel&)> action) {
    return [this, live = std::weak_ptr<bool>(alive), action = std::move(action)] {
        if (!live.expired()) action(*this);
    };
}

// Titles and enabled states are computed once, when the menu is built, so a menu kept across a
// change of text, pin or window state shows the old ones. The actions themselves work on the model
// as it is when they run.
std::vector<StatusMenuItem> MenuBarNoteModel::panelMenu() {
    std::vector<StatusMenuItem> menu;
    menu.push_back(
        item("Save Note", "Ctrl+Return", canSave(), whileAlive([](MenuBarNoteModel& note) { note.save(); })));
    menu.push_back(item("Add as a Task", "Ctrl+Shift+Return", canAddTask(),
                        whileAlive([](MenuBarNoteModel& note) { note.addAsTask(); })));
    menu.push_back(item("Take Screenshot\u2026", "Ctrl+Shift+5", true,
                        whileAlive([](MenuBarNoteModel& note) { note.takeScreenshot(); })));
    menu.push_back(separator());
    const bool detached = parts.settings.isDetached.current();
    // A detached window gets no pin entry.
    if (!detached)
        menu.push_back(item(parts.settings.isPinned.current() ? "Unpin" : "Pin on Top", "Ctrl+Shift+P", true,
                            whileAlive([](MenuBarNoteModel& note) { note.perform(PanelShortcut::pin); })));
    menu.push_back(item(detached ? "Back to the Menu Bar" : "Open as a Window", "Ctrl+Alt+D", true,
                        whileAlive([](MenuBarNoteModel& note) { note.perform(PanelShortcut::window); })));
    // The parent entry has no action of its own; the sizes are its children, in the order of
    // allPanelSizes.
    auto sizes = item("Size", "", true, {});
    sizes.kind = StatusMenuItem::Kind::submenu;
    for (const auto size : allPanelSizes)
        sizes.children.push_back(
            item(std::string(panelSizeTitle(size)), "", true, whileAlive([size](MenuBarNoteModel& note) {
                     if (const auto panel = note.window.lock()) panel->applySize(size);
                 })));
    menu.push_back(std::move(sizes));
    // The host's own entries follow behind a separator, which is added only when there are some,
    // so the menu never ends in a bare line.
    if (const auto host = asked.lock()) {
        auto hostItems = host->menuItems();
        if (!hostItems.empty()) {
            menu.push_back(separator());
            for (auto& entry : hostItems)
                menu.push_back(std::move(entry));
        }
    }
    return menu;
}

// Each action holds a copy of the id, not the image, and looks it up when chosen, so an image
// removed meanwhile is simply not found.
std::vector<StatusMenuItem> MenuBarNoteModel::imageMenu(const std::string& imageId) {
    std::vector<StatusMenuItem> menu;
    menu.push_back(
        item("Copy", "", true, whileAlive([imageId](MenuBarNoteModel& note) { note.copyImage(imageId); })));
    menu.push_back(item("Save to\u2026", "", true,
                        whileAlive([imageId](MenuBarNoteModel& note) { note.saveImage(imageId); })));
    menu.push_back(item("Show Larger", "", true,
                        whileAlive([imageId](MenuBarNoteModel& note) { note.showLarger(imageId); })));
    menu.push_back(separator());
    menu.push_back(item("Remove", "", true,
                        whileAlive([imageId](MenuBarNoteModel& note) { note.removeImage(imageId); })));
    return menu;
}

void MenuBarNoteModel::copyImage(const std::string& imageId) {
    // fileFor may write the file first if the image has none on disk.
    const auto file = fileFor(imageId);
    std::optional<std::string> bytes;
    if (file) {
        try {
            // The file can still vanish or be unreadable by now; a system error leaves bytes empty
            // and ends in the same message as having no file.
            bytes = toString(files::readAll(*file));
        } catch (const std::system_error&) {
        }
    }
    // Without screenshot parts fileFor returns none, so bytes is empty and the test stops before
    // it dereferences the null pointer.
    if (!bytes || !parts.screenshots->copyToClipboard) {
        showToast(std::string(couldNotCopy), {}, screenshotFileToastTime);
        return;
    }
    parts.screenshots->copyToClipboard(*bytes, *file);
}

} // namespace quorin::menunote
