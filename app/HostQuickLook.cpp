// The host's previews of the files pages send: the desktop's previewer where it is on the
// session bus, else our own window.
#include "app/Host.hpp"

namespace quorin {

void Host::wireQuickLook() {
    previewWindow = std::make_unique<GtkPreviewWindow>();
    // The connection the application registered on; none without a session bus.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    desktopPreviewer = std::make_unique<NautilusPreviewer>(bus, *previewWindow);
    if (bus) g_object_unref(bus);
    quickLook =
        std::make_unique<QuickLook>(files::PrivateTemp(config.privateTempFolder()), *desktopPreviewer);
    quickLook->registerMethods(*desktopMethods);
}

} // namespace quorin
