#pragma once
// Which global keys this desktop hands out, chosen when the program starts: a key grab on X11;
// on Wayland the GlobalShortcuts portal where the desktop offers it (KDE Plasma); elsewhere none
// (GNOME 43 has no backend for the portal), and every shortcut is refused.
#include "platform/GlobalKeys.hpp"

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace quorin {

enum class GlobalKeysKind { x11, portal, none };

enum class DisplayKind { x11, wayland, other };

// portalVersion: the portal's GlobalShortcuts version, none when no portal offers it.
GlobalKeysKind chooseGlobalKeys(DisplayKind display, std::optional<std::uint32_t> portalVersion);

// For the default display; GTK must be initialised first. The portal is looked for on bus, or
// on the session bus when none is given, and only under Wayland.
std::unique_ptr<GlobalKeys> makeGlobalKeys(GDBusConnection* bus = nullptr);

} // namespace quorin
