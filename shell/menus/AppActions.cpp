/*
 * Maps a command's text to a call on the windows, the zoom or a hook. Commands that open or show a
 * main window for a path also activate the application.
 */
#include "shell/menus/AppActions.hpp"

#include "shell/WindowManager.hpp"

namespace quorin::menus {

void AppActions::run(const std::string& command) {
    auto& windows = parts.windows;
    if (command == "app.settings") {
        windows.showMain("/settings");
        parts.activate();
    } else if (command == "app.check-for-updates") {
        if (checkUpdatesHook) checkUpdatesHook();
    } else if (command == "file.quick-add-anywhere") {
        if (showQuickAdd) showQuickAdd();
    } else if (command == "file.menu-bar-note") {
        // While the stored mode is "unset", the main window is shown in place of the note.
        if (storedShellMode(parts.defaults) == "unset")
            windows.showMain();
        else if (showMenuBarNote)
            showMenuBarNote();
    } else if (command == "file.new-window") {
        windows.openMain("/documents");
        parts.activate();
    } else if (command == "file.print") {
        auto view = parts.chrome.currentPageView();
        // Without a current page, the web view that has the keyboard is printed; with neither,
        // nothing happens.
        if (!view) view = parts.chrome.keyWebView();
        if (!view) return;
        if (printHook)
            printHook(view);
        else if (parts.printWebView)
            parts.printWebView(*view);
    } else if (command == "view.actual-size") {
        parts.zoom.setZoom(1.0);
    } else if (command == "view.zoom-in") {
        parts.zoom.stepZoom(+1);
    } else if (command == "view.zoom-out") {
        parts.zoom.stepZoom(-1);
    }
}

} // namespace quorin::menus
