#pragma once
// Opening the program at login, through an XDG autostart entry.
#include "platform/Log.hpp"
#include "platform/WorkQueue.hpp"

#include <filesystem>
#include <string>

namespace quorin {

class HostConfiguration;

class LoginItem {
  public:
    enum class Change { none, registered, unregistered, failed };

    // The entry is "<appId>.desktop" in the autostart folder and starts `program`.
    LoginItem(std::filesystem::path autostartFolder, std::string appId, std::filesystem::path program);

    // $XDG_CONFIG_HOME/autostart, the built application id and this program.
    static LoginItem forThisProgram();

    bool isEnabled() const;
    // Switching to the state it is already in changes nothing. A failure is logged only.
    Change setOpenAtLogin(bool on);

    const std::filesystem::path& entry() const { return entryPath; }

  private:
    std::filesystem::path entryPath;
    std::string contents;
    Log log{"com.quorin.shell", "login-item"};
};

// Changes the login item on the background queue, unless the program runs with a custom data
// folder or under the test harness; returns at once. The item and queue must outlive the change.
void applyOpenAtLogin(bool on, const HostConfiguration& configuration, LoginItem& item,
                      WorkQueue& background);

} // namespace quorin
