/*
 * Connects the desktop settings, the hot key and the status display. Its install step hangs
 * callbacks on the launch steps, the hot key, place switches and state changes; events then arrive
 * there and go out through the hooks. The hooks run here are looked up when an event comes and
 * skipped when empty, so they may be set after install.
 */
#include "shell/ShellChrome.hpp"

#include "shell/DesktopSettingsApply.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/SpotlightCleanup.hpp"

namespace quorin {
namespace {

void run(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

ShellChrome::ShellChrome(Parts parts) : parts(std::move(parts)) {}

// Call it once: a second call would add the callbacks to the lists twice. They hold this object's
// address, so it must outlive them.
void ShellChrome::install() {
    parts.pageScriptNames.emplace_back(chromePageScript);
    auto& steps = parts.delegate.launchSteps;
    // Put in front so that the settings apply before the launch steps already listed.
    steps.insert(steps.begin(), [this] { return launchStep(); });
    parts.hotKey.action = [this] { hotKeyAction(); };
    // A desktop that asks the user may turn the shortcut down after the page was answered.
    parts.hotKey.refused = [this](const std::string& error) { parts.state.hotKeyError = error; };
    parts.placesSwitched.push_back([this](const std::optional<std::string>&) { placesSwitched(); });
    // What the pages report reaches the parts that show it.
    auto& state = parts.state;
    state.recentsChanged.push_back([this] {
        run(hooks.refreshStatusItem);
        run(hooks.refreshMenuBarNoteKey);
    });
    state.statusChanged.push_back([this] { run(hooks.refreshStatusItem); });
}

Task<bool> ShellChrome::launchStep() {
    apply(loadDesktopSettings(parts.defaults), std::nullopt);
    co_return true;
}

void ShellChrome::apply(const DesktopSettings& next, const std::optional<DesktopSettings>& old) {
    const DesktopSettingsEffects effects{
        .hotKey = parts.hotKey,
        .defaults = parts.defaults,
        .state = parts.state,
        .setOpenAtLogin = parts.setOpenAtLogin,
        .clearSearchIndex =
            [this] {
                // Clearing runs as its own task on the loop, so applying the settings does not
                // wait for it.
                spawn(parts.loop,
                      clearSearchIndex(parts.defaults, parts.dataFolderTag, hooks.deleteSearchDomain));
            },
        .refresh = [this] { refresh(); },
    };
    applyDesktopSettings(effects, next, old);
}

void ShellChrome::hotKeyAction() {
    if (storedShellMode(parts.defaults) == "unset") {
        parts.windows.showMain();
        return;
    }
    run(hooks.toggleMenuBarNote);
}

void ShellChrome::placesSwitched() {
    // These belong to the place just left and must go before the refresh, or the status item could
    // show them again.
    parts.state.statusRecents.clear();
    parts.state.statusText.clear();
    refresh();
}

void ShellChrome::refresh() const {
    run(hooks.refreshStatusItem);
    run(hooks.refreshMenuBarNoteKey);
    run(hooks.updateDockBadge);
}

} // namespace quorin
