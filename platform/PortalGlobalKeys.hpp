#pragma once
// Global keys through the desktop portal's GlobalShortcuts interface, for Wayland desktops that
// offer it (KDE Plasma). The program opens a session and binds its one shortcut there, with the
// combination as the preferred trigger: the desktop decides the trigger, may ask the user first,
// and the user can change it later in the desktop's settings. Each step is a request whose
// answer comes as a Response signal; a step the desktop turns down is told through `refused`.
// Main thread only.
#include "platform/GlobalKeys.hpp"

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorin {

// The version of the portal's GlobalShortcuts interface on bus, or none when no portal offers it.
std::optional<std::uint32_t> globalShortcutsVersion(GDBusConnection* bus);

class PortalGlobalKeys final : public GlobalKeys {
  public:
    // Talks to the portal on bus, or on the session bus when none is given.
    explicit PortalGlobalKeys(GDBusConnection* bus = nullptr);
    ~PortalGlobalKeys() override;
    PortalGlobalKeys(const PortalGlobalKeys&) = delete;
    PortalGlobalKeys& operator=(const PortalGlobalKeys&) = delete;

    // True once the session is asked for; the binding goes on in the background.
    bool grab(const KeyCombo& combo) override;
    // Ends the session, and with it the binding.
    void release() override;

    // The shortcut's id in the session, and what the desktop's settings call it.
    static constexpr const char* shortcutId = "quick-add";
    static constexpr const char* shortcutDescription = "Menu Bar Note";

  private:
    using Answer = void (PortalGlobalKeys::*)(GVariant* results);
    void request(const char* method, const std::string& token, GVariant* parameters, Answer answered);
    void sessionCreated(GVariant* results);
    void bound(GVariant* results);
    void fail();
    void drop();

    static void onCalled(GObject* source, GAsyncResult* result, gpointer self);
    static void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer self);
    static void onActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer self);
    static void onClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                         gpointer self);

    GDBusConnection* connection = nullptr;
    // Of the current attempt: ending it makes the answers still on their way drop themselves.
    GCancellable* cancellable = nullptr;
    std::string trigger;
    std::string requestPath;
    Answer awaiting = nullptr;
    std::string sessionPath;
    guint responseSubscription = 0;
    guint activatedSubscription = 0;
    guint closedSubscription = 0;
};

} // namespace quorin
