#pragma once
// What a main window's owner does for its frame model and screens: the settings window, places
// and accounts, downloads, help, outside links, other windows, floating notes, news that the tabs
// changed and the app lock. The frame model holds it weakly and skips a request when the owner
// is gone.
#include "screens/FrameDeviceLock.hpp"
#include "screens/FrameRoute.hpp"

#include <optional>
#include <string>

namespace quorin {

class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // A settings section's route name, or none for the first page.
    virtual void frameOpenSettings(std::optional<std::string> section) = 0;
    virtual void frameSwitchPlace(const std::string& place, const std::optional<std::string>& workspace) = 0;
    virtual void frameSignInAnotherAccount() = 0;
    virtual void frameSignOut(const std::string& place) = 0;
    virtual void frameDownloadFile(const std::string& id) = 0;
    virtual void frameMoveOrCopy() = 0;
    virtual void frameShowHelp() = 0;
    // Only http, https and mailto addresses reach it; the owner opens them with the desktop's
    // handler, never through a shell.
    virtual void frameOpenURL(const std::string& url) = 0;
    virtual void frameOpenInNewWindow(const FrameRoute& route) = 0;
    virtual void frameTabsChanged() = 0;
    virtual bool frameCanFloatNotes() const { return false; }
    virtual void frameFloatNote(const std::string&) {}
    // None: this device has no settings of its own.
    virtual std::optional<FrameDeviceLock> frameDeviceLock() const { return std::nullopt; }
};

} // namespace quorin
