/*
 * Runs a launcher action by name; the new note goes through the menu, so the menu's own checks
 * apply to it.
 */
#include "shell/menus/DockActions.hpp"

#include "shell/WindowManager.hpp"

namespace quorin::menus {

void DockActions::run(std::string_view name) const {
    if (name == "new-note") {
        menu.perform("file.new-note");
        activate();
    } else if (name == "quick-add-task") {
        if (showQuickAdd) showQuickAdd();
    } else if (name == "new-window") {
        windows.openMain("/documents");
        activate();
    }
}

} // namespace quorin::menus
