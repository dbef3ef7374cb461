#pragma once
// The launcher badge through the Unity launcher-entry signal on the session bus, which the
// docks of Ubuntu, KDE and Dash to Dock listen to; other desktops ignore it.
#include "platform/DockBadge.hpp"

#include <string>

namespace quorin {

class UnityLauncherBadge final : public DockBadge {
  public:
    // `desktopEntry` names the installed entry, such as "com.quorin.Quorin.desktop".
    explicit UnityLauncherBadge(std::string desktopEntry) : entry(std::move(desktopEntry)) {}

    void show(std::int64_t count) override;

  private:
    std::string entry;
};

} // namespace quorin
