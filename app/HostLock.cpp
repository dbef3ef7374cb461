// The host's app lock: the policy with its owner confirmation and session signals, the covers
// over the main and floating windows, and the menus' refusals while they are up.
#include "app/GtkLockCovers.hpp"
#include "app/Host.hpp"
#include "platform/DBusSessionEvents.hpp"
#include "platform/PolkitOwnerCheck.hpp"
#include "ui/DesktopAppearance.hpp"

namespace quorin {

// Each option that is set wins over the desktop's own service. Both members are filled before the
// lock is made, because its parts dereference them.
void Host::wireAppLock(const HostOptions& options) {
    sessionEvents = options.sessionEvents ? options.sessionEvents
                                          : std::shared_ptr<SessionEvents>(DBusSessionEvents::forDesktop());
    ownerCheck = options.ownerCheck ? options.ownerCheck : std::make_shared<PolkitOwnerCheck>(loop);
    appLock = std::make_shared<lock::AppLock>(lock::AppLock::Parts{
        .loop = loop,
        .clock = clock,
        .file = config.dataFolder() / "lock.json",
        .defaults = config.appDefaults(),
        .owner = *ownerCheck,
        .session = *sessionEvents,
        .activity = appActivity,
    });
}

// The app lock, the windows, the floats and the page chrome must exist by now, since they are used
// right here. The lambdas read the lock's state only when they are called.
void Host::wireLockCovers() {
    std::shared_ptr<ui::DesktopAppearanceSource> appearance = ui::systemAppearanceSource();
    lockCovers = std::make_unique<GtkLockCovers>(GtkLockCovers::Parts{
        .application = application,
        .windows = *windows,
        .floats = *floats,
        .unlock = [this] { appLock->unlock(); },
        .wanted = [this] { return appLock->coversUp(); },
        .environment =
            [appearance] {
                // Built anew on each call, so covers get the appearance as it is then; the
                // captured pointer keeps the source alive.
                ui::Environment environment;
                ui::apply(ui::readAppearance(*appearance), environment);
                return environment;
            },
    });
    // The lock gets a bare pointer, while the host's member keeps ownership.
    appLock->useCovers(lockCovers.get());
    pageChrome->pagesCovered = [this] { return appLock->coversUp(); };
    appLock->coversChanged.push_back([this] { menuActions->refresh(); });
}

} // namespace quorin
