/*
 * Carries out the difference between two sets of settings, stores the result and then refreshes
 * what shows them. The shortcut goes first, because its outcome decides which shortcut is stored.
 */
#include "shell/DesktopSettingsApply.hpp"

namespace quorin {

void applyDesktopSettings(const DesktopSettingsEffects& effects, const DesktopSettings& next,
                          const std::optional<DesktopSettings>& old) {
    auto stored = next;
    if (!old || next.quickAddShortcut != old->quickAddShortcut) {
        effects.state.hotKeyError = effects.hotKey.registerShortcut(next.quickAddShortcut);
        // At launch the stored shortcut stays stored, working or not.
        if (effects.state.hotKeyError && old) {
            // The result is dropped on purpose of order: hotKeyError must go on holding the
            // refusal of the new shortcut.
            effects.hotKey.registerShortcut(old->quickAddShortcut);
            stored.quickAddShortcut = old->quickAddShortcut;
        }
    }
    if (old) {
        if (next.openAtLogin != old->openAtLogin && effects.setOpenAtLogin)
            effects.setOpenAtLogin(next.openAtLogin);
        if (old->spotlight && !next.spotlight && effects.clearSearchIndex) effects.clearSearchIndex();
    }
    // Stored before the refresh, so a refresh that reads the defaults finds the new values.
    effects.defaults.set(std::string(desktopSettingsKey), desktopSettingsDictionary(stored));
    if (effects.refresh) effects.refresh();
}

} // namespace quorin
