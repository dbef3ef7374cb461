// The host's sharing and printing: the pages' "share", "setShareTarget" and "print" calls, a
// page's own window.print(), the Share submenu of the menus and File ▸ Print…, which lets the
// page print itself first.
#include "app/GtkShareChooser.hpp"
#include "app/Host.hpp"
#include "app/PrintPage.hpp"
#include "platform/WebKitWebView.hpp"

namespace quorin {
namespace {

struct PrintRequest {
    std::weak_ptr<desktop::Sharing> sharing;
    std::weak_ptr<QuorinWebView> view;
};

// The page asked to print: the whole page is printed our way, never by WebKit's own dialog.
gboolean printRequested(::WebKitWebView*, WebKitPrintOperation*, gpointer data) {
    const auto& request = *static_cast<PrintRequest*>(data);
    const auto sharing = request.sharing.lock();
    const auto view = request.view.lock();
    if (sharing && view) sharing->print(*view);
    return TRUE;
}

} // namespace

void Host::wireShare(const HostOptions& options) {
    shareChooser = options.shareChooser ? options.shareChooser
                                        : std::make_shared<GtkShareChooser>([this](const std::string& uri) {
                                              if (navigation->openExternally) navigation->openExternally(uri);
                                          });
    printer = options.printer ? options.printer : std::make_shared<WebKitPrinter>();
    privateTemp = std::make_unique<files::PrivateTemp>(config.privateTempFolder());
    sharing = std::make_shared<desktop::Sharing>(
        desktop::Sharing::Parts{loop, *desktopAsks, *privateTemp, *shareChooser, *printer});
    desktop::registerSharingMethods(*desktopMethods, *sharing);
    sharing->targetsChanged = [this] {
        if (menuActions) menuActions->refresh();
    };

    appActions->printHook = [this](const std::shared_ptr<QuorinWebView>& view) {
        spawn(loop, sharing->askPageToPrint(view));
    };
    mainMenu->shareItemsHook = [this](const std::shared_ptr<QuorinWebView>& view) {
        return sharing->menuItems(view);
    };
    menuActions->refresh();

    factory->viewMadeObservers.push_back([this](const std::shared_ptr<QuorinWebView>& view) {
        auto* web = dynamic_cast<WebKitWebView*>(&view->view());
        if (!web) return;
        g_signal_connect_data(
            web->webKitView(), "print", G_CALLBACK(printRequested), new PrintRequest{sharing, view},
            [](gpointer data, GClosure*) { delete static_cast<PrintRequest*>(data); }, GConnectFlags{});
    });
}

} // namespace quorin
