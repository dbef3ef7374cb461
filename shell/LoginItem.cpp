/*
 * Keeps the autostart entry whose mere presence is the state of open at login: isEnabled looks for
 * the file, and setOpenAtLogin writes or removes it. The constructor builds the path and the
 * contents once, so a later change has just the file work left to do.
 */
#include "shell/LoginItem.hpp"

#include "platform/Files.hpp"
#include "platform/ProgramLocation.hpp"
#include "shell/ApplicationId.hpp"
#include "shell/HostConfiguration.hpp"

#include <glib.h>

#include <unistd.h>

namespace quorin {
namespace {

// The program as an Exec value: quoted as one argument with its field-code percent doubled,
// then with backslashes escaped as every desktop entry string is.
std::string execValue(const std::filesystem::path& program) {
    // For a program at /opt/a$b this pass gives "/opt/a\$b" with its quotes, and the second pass
    // gives "/opt/a\\$b". A backslash in the path itself ends up as four.
    std::string quoted = "\"";
    for (char c : program.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

LoginItem::LoginItem(std::filesystem::path autostartFolder, std::string appId, std::filesystem::path program)
    : entryPath(std::move(autostartFolder) / (appId + ".desktop")),
      contents("[Desktop Entry]\nType=Application\nName=Quorin\nExec=" + execValue(program) +
               "\nX-GNOME-Autostart-enabled=true\n") {}

LoginItem LoginItem::forThisProgram() {
    return LoginItem(std::filesystem::path(g_get_user_config_dir()) / "autostart",
                     std::string(applicationBaseId), thisProgram());
}

bool LoginItem::isEnabled() const {
    // With an error code the check doesn't throw; a folder that can't be searched reads as not
    // enabled.
    std::error_code error;
    return std::filesystem::exists(entryPath, error);
}

LoginItem::Change LoginItem::setOpenAtLogin(bool on) {
    if (on == isEnabled()) return Change::none;
    try {
        if (on) {
            // The autostart folder may not exist yet, and the entry is written inside it.
            files::createFolders(entryPath.parent_path());
            files::writeAtomic(entryPath, asBytes(contents), 0644);
            return Change::registered;
        }
        if (::unlink(entryPath.c_str()) != 0) files::throwErrno("unlink");
        return Change::unregistered;
    } catch (const std::exception& error) {
        log.error({"Quorin: open at login couldn't change: ", Log::Private(error.what())});
        return Change::failed;
    }
}

void applyOpenAtLogin(bool on, const HostConfiguration& configuration, LoginItem& item,
                      WorkQueue& background) {
    if (configuration.usesCustomDataFolder() || configuration.isRunningTests()) return;
    background.post([&item, on] { item.setOpenAtLogin(on); });
}

} // namespace quorin
