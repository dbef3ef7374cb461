#pragma once
// Carrying out the desktop settings: at launch against none, and whenever the page saves them
// against the settings in force before. A shortcut the desktop refuses keeps the previous one
// working and stored, with the error for the page; the switches saved with it still take
// effect, so the login item and system search always match what is stored. Main thread only.
#include "platform/Defaults.hpp"
#include "shell/DesktopSettings.hpp"
#include "shell/DesktopState.hpp"
#include "shell/HotKey.hpp"

#include <functional>
#include <optional>

namespace quorin {

struct DesktopSettingsEffects {
    HotKey& hotKey;
    Defaults& defaults;
    // Keeps the registration's error for the page.
    DesktopState& state;
    // Switches the login item; returns at once.
    std::function<void(bool on)> setOpenAtLogin;
    // Starts taking the notes out of system search.
    std::function<void()> clearSearchIndex;
    // The parts that show the settings: the status item, the menu's shortcut, the badge.
    std::function<void()> refresh;
};

void applyDesktopSettings(const DesktopSettingsEffects& effects, const DesktopSettings& next,
                          const std::optional<DesktopSettings>& old);

} // namespace quorin
