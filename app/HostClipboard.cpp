// The host's clipboard calls: the display's clipboard, and pasting into a page's web view.
#include "app/Host.hpp"
#include "platform/WebKitWebView.hpp"
#include "shell/ClipboardMethods.hpp"

namespace quorin {
namespace {

bool pasteInto(QuorinWebView& page) {
    auto* web = dynamic_cast<WebKitWebView*>(&page.view());
    if (!web || !gtk_widget_grab_focus(web->widget())) return false;
    webkit_web_view_execute_editing_command(web->webKitView(), WEBKIT_EDITING_COMMAND_PASTE);
    return true;
}

} // namespace

void Host::wireClipboard() {
    clipboard = std::make_unique<DisplayClipboard>(loop);
    registerClipboardMethods(*desktopMethods, *clipboard, pasteInto);
}

} // namespace quorin
