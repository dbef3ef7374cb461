/*
 * Picks the global-key implementation for the running desktop from the display type and, under
 * Wayland only, the version of the shortcuts portal. The choice itself sits in chooseGlobalKeys,
 * which touches neither display nor bus, while makeGlobalKeys gathers its inputs and builds the
 * result. Callers get an object even when nothing is supported: the fallback refuses each grab.
 */
#include "platform/DesktopGlobalKeys.hpp"

#include "platform/PortalGlobalKeys.hpp"
#include "platform/X11GlobalKeys.hpp"

#include <gdk/gdk.h>
#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>

namespace quorin {
namespace {

class NoGlobalKeys final : public GlobalKeys {
  public:
    bool grab(const KeyCombo&) override { return false; }
    void release() override {}
};

DisplayKind displayKind() {
    GdkDisplay* display = gdk_display_get_default();
    // Without a default display both checks are skipped and the kind is other.
    if (display && GDK_IS_X11_DISPLAY(display)) return DisplayKind::x11;
    if (display && GDK_IS_WAYLAND_DISPLAY(display)) return DisplayKind::wayland;
    return DisplayKind::other;
}

} // namespace

GlobalKeysKind chooseGlobalKeys(DisplayKind display, std::optional<std::uint32_t> portalVersion) {
    if (display == DisplayKind::x11) return GlobalKeysKind::x11;
    // A missing version counts as 0, so it fails the test just as version 0 does.
    if (display == DisplayKind::wayland && portalVersion.value_or(0) >= 1) return GlobalKeysKind::portal;
    return GlobalKeysKind::none;
}

std::unique_ptr<GlobalKeys> makeGlobalKeys(GDBusConnection* bus) {
    const auto display = displayKind();
    std::optional<std::uint32_t> version;
    if (display == DisplayKind::wayland) {
        // A given bus gets an extra reference, so the release below is right for both sources.
        GDBusConnection* session =
            bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        version = globalShortcutsVersion(session);
        if (session) g_object_unref(session);
    }
    switch (chooseGlobalKeys(display, version)) {
    case GlobalKeysKind::x11:
        return std::make_unique<X11GlobalKeys>();
    case GlobalKeysKind::portal:
        return std::make_unique<PortalGlobalKeys>(bus);
    case GlobalKeysKind::none:
        break;
    }
    return std::make_unique<NoGlobalKeys>();
}

} // namespace quorin
