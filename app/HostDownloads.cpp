// The host's downloads, on GTK's dialogs and recent files unless a test brings its own.
#include "app/GtkDownloadDesktop.hpp"
#include "app/Host.hpp"

namespace quorin {

void Host::wireDownloads(const HostOptions& options) {
    downloadDesktop =
        options.downloadDesktop ? options.downloadDesktop : std::make_shared<GtkDownloadDesktop>();
    downloads = std::make_unique<WebKitDownloads>(
        WebKitDownloads::Parts{engine.session(), *downloadDesktop, options.application});
}

} // namespace quorin
