/*
 * Keeps the tray icon in step with the stored settings and turns the status menu into the tray's
 * own items. A refresh creates or drops the icon, whose handlers lead back here for clicks and for
 * a menu built on request.
 */
#include "shell/StatusItem.hpp"

#include "shell/DesktopSettings.hpp"
#include "shell/ShellPlaces.hpp"

namespace quorin {

std::vector<TrayMenuItem> trayMenu(const std::vector<StatusMenuItem>& menu) {
    std::vector<TrayMenuItem> tray;
    for (const auto& item : menu) {
        TrayMenuItem entry;
        entry.label = item.title;
        entry.separator = item.kind == StatusMenuItem::Kind::separator;
        // Headers are disabled here whatever their flag says; status lines rely on the flag they
        // were built with.
        entry.enabled = item.enabled && item.kind != StatusMenuItem::Kind::header;
        if (item.checked) entry.checked = true;
        entry.iconName = item.icon;
        entry.shortcut = item.key;
        entry.children = trayMenu(item.children);
        entry.activate = item.run;
        tray.push_back(std::move(entry));
    }
    return tray;
}

void StatusItem::refresh() {
    const auto settings = loadDesktopSettings(parts.defaults);
    if (!settings.menuBarIcon || parts.runningTests) {
        if (icon) icon->remove();
        icon.reset();
        return;
    }
    // An icon already shown is kept, so refreshing repeatedly is harmless.
    if (icon) return;
    icon = parts.makeIcon();
    TrayHandlers handlers;
    // The handlers hold this object's address, so it must not move while the icon exists. They are
    // set before the icon is shown, so the first click is answered.
    handlers.activate = [this] { clicked(); };
    handlers.menu = [this] { return trayMenu(buildMenu(false)); };
    icon->setHandlers(std::move(handlers));
    icon->show();
}

void StatusItem::clicked() {
    if (storedShellMode(parts.defaults) != "unset") {
        if (parts.toggleMenuBarNote) parts.toggleMenuBarNote();
        return;
    }
    if (parts.showMain) parts.showMain();
}

std::vector<StatusMenuItem> StatusItem::buildMenu(bool compact) const {
    return buildStatusMenu(parts.sources ? parts.sources() : StatusMenuSources{}, compact);
}

} // namespace quorin
