/*
 * Runs a menu's standard action from its selector text. Quit and About go to the callbacks,
 * editing commands to the key web view, and the remaining names to the key window. Selectors that
 * match nothing have no effect.
 */
#include "app/StandardActions.hpp"

#include "platform/WebKitWebView.hpp"

#include <map>

namespace quorin {

// GTK's active window is the one last focused and may have lost the focus since, so the second
// test keeps window actions from reaching it while another program is in use.
GtkWindow* keyWindow(GtkApplication* application) {
    GtkWindow* window = gtk_application_get_active_window(application);
    return window && gtk_window_is_active(window) ? window : nullptr;
}

void runStandardAction(const StandardActionTargets& targets, const std::string& selector) {
    static const std::map<std::string, const char*> editing{
        {"undo:", WEBKIT_EDITING_COMMAND_UNDO},
        {"redo:", WEBKIT_EDITING_COMMAND_REDO},
        {"cut:", WEBKIT_EDITING_COMMAND_CUT},
        {"copy:", WEBKIT_EDITING_COMMAND_COPY},
        {"paste:", WEBKIT_EDITING_COMMAND_PASTE},
        {"pasteAsPlainText:", WEBKIT_EDITING_COMMAND_PASTE_AS_PLAIN_TEXT},
        {"selectAll:", WEBKIT_EDITING_COMMAND_SELECT_ALL},
        {"delete:", "Delete"},
    };
    if (selector == "terminate:") {
        if (targets.quit) targets.quit();
        return;
    }
    if (selector == "showAboutPanel:") {
        if (targets.about) targets.about();
        return;
    }
    // An editing selector ends here even without a WebKit view to receive it, and never goes on to
    // the window actions.
    if (const auto command = editing.find(selector); command != editing.end()) {
        const auto view = targets.chrome.keyWebView();
        if (auto* web = view ? dynamic_cast<WebKitWebView*>(&view->view()) : nullptr)
            webkit_web_view_execute_editing_command(web->webKitView(), command->second);
        return;
    }
    // Maximizing and full screen are toggles: each reads the window's present state and asks for
    // the opposite.
    GtkWindow* window = keyWindow(targets.application);
    if (!window) return;
    if (selector == "performClose:")
        gtk_window_close(window);
    else if (selector == "performMiniaturize:")
        gtk_window_minimize(window);
    else if (selector == "performZoom:")
        gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
    else if (selector == "toggleFullScreen:")
        gtk_window_is_fullscreen(window) ? gtk_window_unfullscreen(window) : gtk_window_fullscreen(window);
}

} // namespace quorin
