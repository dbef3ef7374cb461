#pragma once
// Session events of a Linux desktop: logind's PrepareForSleep (system bus), the Lock and Unlock
// signals and the Active property of this process's login session, the screensaver's
// ActiveChanged (org.freedesktop.ScreenSaver and org.gnome.ScreenSaver, session bus), and
// GMemoryMonitor's low-memory warnings. A service that is not there stays silent, with one
// debug line saying so. The logind lock and the screensaver both report a locked screen: the
// screen's state changes once for the two.
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/SessionEvents.hpp"

#include <gio/gio.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin {

class DBusSessionEvents final : public SessionEvents {
  public:
    struct Options {
        // None: no sleep, lock or user-switch events from logind.
        GDBusConnection* systemBus = nullptr;
        // None: no screensaver events.
        GDBusConnection* sessionBus = nullptr;
        // None: no memory events.
        GMemoryMonitor* memoryMonitor = nullptr;
        // The login session followed: this one (XDG_SESSION_ID) when logind knows it, else the
        // session of the process pid (0: of the caller), else logind's "auto" session.
        std::optional<std::string> sessionId;
        pid_t pid = 0;
    };

    // The system and session buses, the default memory monitor, XDG_SESSION_ID and this process.
    static std::unique_ptr<DBusSessionEvents> forDesktop();

    // On the main thread, whose main context delivers the signals. The options' objects are
    // referenced while this lives.
    explicit DBusSessionEvents(const Options& options);
    ~DBusSessionEvents() override;
    DBusSessionEvents(const DBusSessionEvents&) = delete;
    DBusSessionEvents& operator=(const DBusSessionEvents&) = delete;

    Subscription subscribe(Handler handler) override;

  private:
    void listen(GDBusConnection* bus, const char* sender, const char* interface, const char* member,
                const char* path = nullptr, const char* arg0 = nullptr);
    void heard(const gchar* interface, const gchar* member, GVariant* parameters);
    void findSession(int step);
    void lookForScreenSaver();
    void screen(bool locked);
    void report(SessionEvent event) { events.setAlways(event); }

    static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer self);
    static void onSessionFound(GObject* bus, GAsyncResult* result, gpointer self);
    static void onNamesListed(GObject* bus, GAsyncResult* result, gpointer self);
    static void onLowMemory(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self);

    GDBusConnection* systemBus;
    GDBusConnection* sessionBus;
    GMemoryMonitor* memoryMonitor;
    std::optional<std::string> sessionId;
    pid_t pid;
    GCancellable* cancellable = g_cancellable_new();
    Log log{"com.quorin.platform", "session"};
    // The last event; every event notifies.
    Observable<SessionEvent> events;
    // Which way of finding the session is being tried.
    int lookupStep = 0;
    // Unknown until first reported.
    std::optional<bool> screenLocked;
    std::optional<bool> sessionActive;
    std::vector<std::pair<GDBusConnection*, guint>> subscriptions;
    gulong memoryHandler = 0;
};

} // namespace quorin
