/*
 * Builds the launcher's items from a snapshot of the sources: a section of recent notes, then a
 * submenu of places, each led by a separator and left out when it has nothing to offer. Choosing
 * an item switches the page's place and path first and then activates the application.
 */
#include "shell/menus/DockMenu.hpp"

#include <algorithm>

namespace quorin::menus {
namespace {

TrayMenuItem separator() {
    TrayMenuItem item;
    item.separator = true;
    return item;
}

} // namespace

std::vector<TrayMenuItem> dockMenu(const DockMenuSources& sources) {
    std::vector<TrayMenuItem> menu;
    // The items outlive the sources: they keep their own copies of the hooks.
    const auto open = [switchPlace = sources.switchPlaceInPage, activate = sources.activate](
                          const std::string& path, const std::optional<std::string>& place) {
        if (switchPlace) switchPlace(path, place);
        if (activate) activate();
    };
    if (!sources.recents.empty()) {
        menu.push_back(separator());
        // With 8 recent notes, the first 5 are shown.
        const auto shown = std::min(sources.recents.size(), dockMenuRecents);
        for (std::size_t index = 0; index < shown; ++index) {
            const auto& note = sources.recents[index];
            TrayMenuItem item;
            item.label = note.title.empty() ? "Untitled" : note.title;
            // Path and place are copied into the item, as note refers into the sources.
            item.activate = [open, path = "/d/" + note.id, place = note.place] { open(path, place); };
            menu.push_back(std::move(item));
        }
    }
    if (sources.placeIds.size() > 1) {
        menu.push_back(separator());
        TrayMenuItem places;
        places.label = "Places";
        for (const auto& id : sources.placeIds) {
            TrayMenuItem item;
            // A place without a title is shown by its id.
            const auto title = sources.placeTitle ? sources.placeTitle(id) : std::nullopt;
            item.label = title.value_or(id);
            // With no current place this is false for each id, and nothing is checked.
            const bool current = sources.currentPlace == id;
            item.checked = current;
            item.activate = [open, activate = sources.activate, id, current] {
                // Choosing the current place brings the application forward and leaves the page
                // where it is.
                if (current) {
                    if (activate) activate();
                    return;
                }
                open("/documents", id);
            };
            places.children.push_back(std::move(item));
        }
        menu.push_back(std::move(places));
    }
    return menu;
}

} // namespace quorin::menus
