#pragma once
// The application's launcher entry through the Unity launcher-entry signal on the session bus,
// which the docks of Ubuntu, KDE and Dash to Dock listen to; other desktops ignore it. It
// carries the badge and, once served, the quicklist: a dbusmenu menu on the same connection
// that those docks add to the icon's menu.
#include "platform/DBusMenuServer.hpp"
#include "platform/DockBadge.hpp"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

namespace quorin {

class UnityLauncherEntry final : public DockBadge {
  public:
    // `desktopEntry` names the installed entry, such as "com.quorin.Quorin.desktop". The
    // signal goes out on `bus`, or on the session bus when none is given.
    explicit UnityLauncherEntry(std::string desktopEntry, GDBusConnection* bus = nullptr);
    ~UnityLauncherEntry() override;
    UnityLauncherEntry(const UnityLauncherEntry&) = delete;
    UnityLauncherEntry& operator=(const UnityLauncherEntry&) = delete;

    void show(std::int64_t count) override;
    // Serves the quicklist, built by `build`, and tells the docks where it is.
    void serveMenu(DBusMenuServer::Build build);
    // What the quicklist shows changed.
    void menuChanged();

    static constexpr const char* objectPath = "/com/quorin/Quorin/LauncherEntry";
    static constexpr const char* menuPath = "/com/quorin/Quorin/LauncherEntry/Quicklist";

  private:
    bool connect();
    void update();

    std::string entry;
    GDBusConnection* connection;
    std::optional<std::int64_t> count;
    std::unique_ptr<DBusMenuServer> menu;
};

} // namespace quorin
