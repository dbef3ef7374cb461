/*
 * Builds the status menu from a set of sources, as a full menu or a compact one without key hints.
 * Sections without content are left out together with their separator. The items copy the
 * callbacks and values they need, so a menu works on the state it was built from and may outlive
 * the sources passed in. The sync status text is reduced to one word, which picks its icon.
 */
#include "shell/StatusMenu.hpp"

#include "shell/menus/MenuAccelerators.hpp"

#include <algorithm>
#include <cctype>

namespace quorin {
namespace {

using Item = StatusMenuItem;

Item separator() {
    return {.kind = Item::Kind::separator};
}

Item action(std::string title, std::function<void()> run) {
    return {.title = std::move(title), .run = std::move(run)};
}

// Runs `first`, then brings the application forward.
std::function<void()> thenActivate(const StatusMenuSources& sources, std::function<void()> first) {
    // Either function may be missing. Without `first` the item still brings the application
    // forward.
    return [first = std::move(first), activate = sources.activate] {
        if (first) first();
        if (activate) activate();
    };
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

void addRecents(const StatusMenuSources& s, bool compact, std::vector<Item>& menu) {
    if (s.recents.empty()) return;
    std::vector<Item> notes;
    // The list is cut to its first statusMenuRecents notes, in the order the sources give them.
    const auto count = std::min(s.recents.size(), statusMenuRecents);
    for (std::size_t index = 0; index < count; ++index) {
        const auto& note = s.recents[index];
        Item item = action(note.title.empty() ? "Untitled" : note.title, thenActivate(s, [s, note] {
                               if (s.switchPlaceInPage) s.switchPlaceInPage("/d/" + note.id, note.place);
                           }));
        item.icon = "text-x-generic";
        // Index 0 gets "Ctrl+1", so the hints follow the order shown.
        if (!compact) item.key = "Ctrl+" + std::to_string(index + 1);
        // The place is named only where it tells notes apart: with two or more places, for a note
        // that has a place whose title is found.
        if (s.placeIds.size() >= 2 && note.place && s.placeTitle)
            if (const auto title = s.placeTitle(*note.place)) item.subtitle = *title;
        notes.push_back(std::move(item));
    }
    // The compact menu folds the notes into one submenu; the full one lists them in line under a
    // disabled header.
    if (compact) {
        menu.push_back({.kind = Item::Kind::submenu, .title = "Recent Notes", .children = std::move(notes)});
    } else {
        menu.push_back({.kind = Item::Kind::header, .title = "Recent Notes", .enabled = false});
        for (auto& note : notes)
            menu.push_back(std::move(note));
    }
    menu.push_back(separator());
}

void addPlaces(const StatusMenuSources& s, std::vector<Item>& menu) {
    // With fewer than two places there is nothing to switch between.
    if (s.placeIds.size() < 2) return;
    Item places{.kind = Item::Kind::submenu, .title = "Places"};
    for (const auto& id : s.placeIds) {
        // A place without a known title is listed by its id.
        const auto title = s.placeTitle ? s.placeTitle(id) : std::nullopt;
        Item item = action(title.value_or(id), thenActivate(s, [s, id] {
                               // Choosing the current place loads no page, but thenActivate still
                               // brings the application forward. The current place is the one from
                               // when the menu was built.
                               if (s.currentPlace == id || !s.switchPlaceInPage) return;
                               s.switchPlaceInPage("/documents", id);
                           }));
        item.checked = s.currentPlace == id;
        places.children.push_back(std::move(item));
    }
    menu.push_back(std::move(places));
    menu.push_back(separator());
}

} // namespace

std::string_view syncStatusWord(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The order of the tests is the order of urgency, and the first match wins: "Couldn't save
    // while offline" is an error, not offline. "couldn" stops before the apostrophe, so the
    // straight and the curly form both match.
    if (contains(lower, "couldn") || contains(lower, "error")) return "error";
    if (contains(lower, "review") || contains(lower, "conflict")) return "attention";
    if (contains(lower, "offline")) return "offline";
    if (contains(lower, "saving") || contains(lower, "syncing")) return "working";
    // Text that matches nothing, the empty text included, counts as saved.
    return "saved";
}

std::string_view syncStatusIcon(std::string_view word) {
    if (word == "error") return "dialog-error";
    if (word == "attention") return "dialog-warning";
    if (word == "offline") return "network-offline";
    if (word == "working") return "emblem-synchronizing";
    // "saved" and words not listed above get this icon.
    return "emblem-ok";
}

std::vector<StatusMenuItem> buildStatusMenu(const StatusMenuSources& s, bool compact) {
    std::vector<Item> menu;
    if (!compact) {
        Item note = action("Menu Bar Note", s.showMenuBarNote);
        // The global shortcut, named as the other menus name keys.
        if (const auto key = menus::menuKeyEquivalent(s.shortcut)) note.key = menus::trayAccelerator(*key);
        menu.push_back(std::move(note));
    }
    menu.push_back(action("Quick Add Task…", [s, compact] {
        // In the compact menu the note is hidden before the quick add opens. This item does not go
        // through thenActivate, so it does not bring the application forward itself.
        if (compact && s.hideMenuBarNote) s.hideMenuBarNote();
        if (s.quickAdd) s.quickAdd();
    }));
    // `s` is captured by reference only while the menu is being built; the returned function owns
    // copies of the callback and the id.
    const auto perform = [&s](const char* id) {
        return thenActivate(s, [perform = s.perform, id = std::string(id)] {
            if (perform) perform(id);
        });
    };
    menu.push_back(action("New Note", perform("file.new-note")));
    menu.push_back(action("Search Quorin…", perform("file.open-quickly")));
    menu.push_back(separator());
    addRecents(s, compact, menu);
    // "Syncing 3 notes" gives the word "working" and so the icon "emblem-synchronizing". The line
    // is disabled, as it only informs.
    if (!s.statusText.empty()) {
        menu.push_back({.kind = Item::Kind::status,
                        .title = s.statusText,
                        .icon = std::string(syncStatusIcon(syncStatusWord(s.statusText))),
                        .enabled = false});
        menu.push_back(separator());
    }
    addPlaces(s, menu);
    // No path is passed, unlike the settings item below, which asks for "/settings".
    menu.push_back(action("Open Quorin", [show = s.showMain] {
        if (show) show(std::nullopt);
    }));
    Item settings = action("Settings…", thenActivate(s, [show = s.showMain] {
                               if (show) show("/settings");
                           }));
    if (!compact) settings.key = "Ctrl+comma";
    menu.push_back(std::move(settings));
    menu.push_back(separator());
    Item quit = action("Quit Quorin", s.quit);
    if (!compact) quit.key = "Ctrl+Q";
    menu.push_back(std::move(quit));
    return menu;
}

} // namespace quorin
