/*
 * Takes an item id through the menu table to a page command, a shell action or a system action,
 * and works out each item's look from the same table. Page commands go to the current page, or to
 * a main window shown for them, and wait in pendingForLoad until flushPending if that page is
 * still loading. perform and validate apply the same lock rule, so an item greyed under the covers
 * is also refused when run.
 */
#include "shell/menus/MainMenu.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/WindowManager.hpp"

#include <algorithm>

namespace quorin::menus {
namespace {

// None means the command is no find command and goes to the page like the others.
std::optional<FindAction> findActionOf(const std::string& command) {
    static const std::map<std::string, FindAction> actions{
        {"edit.find", FindAction::showInterface},
        {"edit.find-next", FindAction::nextMatch},
        {"edit.find-previous", FindAction::previousMatch},
        {"edit.find-selection", FindAction::setSearchString},
    };
    const auto found = actions.find(command);
    return found == actions.end() ? std::nullopt : std::optional(found->second);
}

// What acts on a page while the lock covers it: page commands (closing stays), printing and
// sharing. Quitting, hiding and minimising are not page commands.
bool actsOnPage(const MenuItemSpec& spec) {
    if (spec.action.kind == MenuAction::Kind::page) return spec.action.payload != "file.close-tab";
    return spec.action.kind == MenuAction::Kind::app && spec.action.payload == "file.print";
}

} // namespace

void MainMenu::sendCommand(QuorinWebView& view, const std::string& command) {
    view.events()->emit(std::string(desktopPlugin), "command", {{"type", "menu"}, {"id", command}});
}

void MainMenu::perform(const std::string& id) {
    const auto& table = menuItemTable();
    const auto found = table.find(visibleItemId(id));
    if (found == table.end()) return;
    // Tested here as well as in validate, because the launcher's actions call perform directly,
    // without asking for the item's look first.
    if (parts.chrome.coversPages() && actsOnPage(found->second)) return;
    const auto& action = found->second.action;
    switch (action.kind) {
    case MenuAction::Kind::page:
        sendPageCommand(action.payload, found->second.needsWindow);
        return;
    case MenuAction::Kind::app:
        if (parts.runAppAction) parts.runAppAction(action.payload);
        return;
    case MenuAction::Kind::system:
        if (parts.runSystem) parts.runSystem(action.payload);
        return;
    }
}

void MainMenu::sendPageCommand(const std::string& command, bool needsWindow) {
    // When the key window is none of the main windows, closing means that window. With a main
    // window as key, or no key window, the command goes on to the page, which closes its own tab.
    if (command == "file.close-tab" && parts.hasKeyWindow()) {
        const auto& mains = parts.windows.mains();
        const bool mainIsKey = std::ranges::any_of(mains, [](const auto& controller) {
            return controller->window() && controller->window()->isKey();
        });
        if (!mainIsKey) {
            parts.closeKeyWindow();
            return;
        }
    }
    if (const auto view = parts.chrome.currentPageView()) {
        // A page that has not reported its own find gets the web view's find instead. The command
        // ends here even when findInView is not set.
        if (const auto find = findActionOf(command); find && !parts.pageStates.of(view).find) {
            if (findInView) findInView(*view, *find);
            return;
        }
        sendWhenLoaded(view, command);
        return;
    }
    // A command that needs an open window is dropped; others get a main window first.
    if (needsWindow) return;
    parts.windows.showMain();
    const auto front = parts.windows.frontMain();
    // There may be no front window even after showMain, and then the command is dropped.
    if (!front) return;
    sendWhenLoaded(front->view(), command);
}

// A page still loading has no listener yet: the command waits for it, as it would be lost.
void MainMenu::sendWhenLoaded(const std::shared_ptr<QuorinWebView>& view, const std::string& command) {
    // The waiting list is keyed by a weak pointer, so a queued command does not keep a closed view
    // alive.
    if (view->loaded())
        sendCommand(*view, command);
    else
        pendingForLoad[view].push_back(command);
}

void MainMenu::flushPending(const std::shared_ptr<QuorinWebView>& view) {
    std::vector<std::string> commands;
    if (const auto found = pendingForLoad.find(view); found != pendingForLoad.end()) {
        // Taken out of the map before sending, so that a command queued meanwhile starts a new
        // list and does not disturb the loop.
        commands = std::move(found->second);
        pendingForLoad.erase(found);
    }
    for (const auto& command : commands)
        sendCommand(*view, command);
}

std::vector<ShareMenuItem> MainMenu::shareMenu() const {
    std::vector<ShareMenuItem> items;
    if (const auto view = parts.chrome.currentPageView(); view && shareItemsHook)
        items = shareItemsHook(view);
    if (items.empty()) items.push_back({"Nothing to share", nullptr});
    // Under the covers the titles stay, but without choose the items are disabled.
    if (parts.chrome.coversPages())
        for (auto& item : items)
            item.choose = nullptr;
    return items;
}

// Works in layers: title and tick from what the page reported, then the lock, then the rules of
// the item's kind. An early return keeps what the earlier layers set.
MenuItemLook MainMenu::validate(const std::string& itemId) const {
    MenuItemLook look;
    const auto id = visibleItemId(itemId);
    const auto view = parts.chrome.currentPageView();
    const auto state = parts.pageStates.of(view);
    look.checked = state.checked.contains(id);
    // The sidebar is taken as shown unless the state says false, the inspector as hidden unless it
    // says true.
    if (id == "view.sidebar") look.title = state.sidebar == false ? "Show Sidebar" : "Hide Sidebar";
    if (id == "view.inspector") look.title = state.inspector == true ? "Hide Inspector" : "Show Inspector";
    if (id == "view.focus") look.checked = state.focus == true;
    if (id == "note.lock") look.title = state.locked == true ? "Unlock" : "Lock";
    if (id == "go.ask-ai" && state.ai == false) {
        look.enabled = false;
        look.visible = false;
        return look;
    }
    const auto& table = menuItemTable();
    const auto found = table.find(id);
    // An id that is not in the table stays enabled, with the title and tick set so far.
    if (found == table.end()) return look;
    const auto& spec = found->second;
    if (parts.chrome.coversPages() && actsOnPage(spec)) {
        look.enabled = false;
        return look;
    }
    switch (spec.action.kind) {
    case MenuAction::Kind::system:
        return look;
    case MenuAction::Kind::app: {
        const auto zoom = parts.zoom.stored();
        if (id == "app.check-for-updates") {
            const auto title = updateTitleHook ? updateTitleHook() : std::nullopt;
            if (title) look.title = title;
            // Without a title the item is hidden; with one it shows, but is greyed while there is
            // nothing to run.
            look.visible = title.has_value();
            look.enabled = static_cast<bool>(checkUpdatesHook);
        } else if (id == "file.print") {
            look.enabled = view != nullptr;
        } else if (id == "view.actual-size") {
            // A stored zoom of 0 leaves this item off and both zoom items on. Otherwise zooming in
            // stops at the last step and zooming out at the first.
            look.enabled = zoom != 0 && zoom != 1.0;
        } else if (id == "view.zoom-in") {
            look.enabled = zoom < zoomSteps.back() || zoom == 0;
        } else if (id == "view.zoom-out") {
            // The test for 0 is needed: 0 is not above a positive first step, so zooming out would
            // be greyed.
            look.enabled = zoom > zoomSteps.front() || zoom == 0;
        }
        return look;
    }
    case MenuAction::Kind::page:
        // Either is enough, since sendPageCommand can close a key window that is not a main one or
        // pass the command to the page.
        if (spec.action.payload == "file.close-tab")
            look.enabled = parts.hasKeyWindow() || view != nullptr;
        else if (spec.needsWindow && !view)
            look.enabled = false;
        else
            look.enabled = !state.disabled.contains(spec.action.payload);
        return look;
    }
    return look;
}

} // namespace quorin::menus
