#pragma once
// What a main window's owner does for its frame model: the settings window, outside links and
// news that the tabs changed. The frame model holds it weakly and skips a request when the owner
// is gone.
#include <optional>
#include <string>

namespace quorin {

class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // A settings section's route name, or none for the first page.
    virtual void frameOpenSettings(std::optional<std::string> section) = 0;
    // Only http, https and mailto addresses reach it; the owner opens them with the desktop's
    // handler, never through a shell.
    virtual void frameOpenURL(const std::string& url) = 0;
    virtual void frameTabsChanged() = 0;
};

} // namespace quorin
