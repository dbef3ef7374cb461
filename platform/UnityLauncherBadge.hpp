#pragma once
// The launcher badge through the Unity launcher-entry signal on the session bus, which the
// docks of Ubuntu, KDE and Dash to Dock listen to; other desktops ignore it.
#include "platform/DockBadge.hpp"

#include <gio/gio.h>

#include <string>

namespace quorin {

class UnityLauncherBadge final : public DockBadge {
  public:
    // `desktopEntry` names the installed entry, such as "com.quorin.Quorin.desktop". The
    // signal goes out on `bus`, or on the session bus when none is given.
    explicit UnityLauncherBadge(std::string desktopEntry, GDBusConnection* bus = nullptr);
    ~UnityLauncherBadge() override;
    UnityLauncherBadge(const UnityLauncherBadge&) = delete;
    UnityLauncherBadge& operator=(const UnityLauncherBadge&) = delete;

    void show(std::int64_t count) override;

    static constexpr const char* objectPath = "/com/quorin/Quorin/LauncherEntry";

  private:
    std::string entry;
    GDBusConnection* connection;
};

} // namespace quorin
