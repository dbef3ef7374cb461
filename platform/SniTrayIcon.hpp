#pragma once
// The tray icon as a StatusNotifierItem on the session bus, registered with the desktop's
// StatusNotifierWatcher whenever one is present, with its menu served over the dbusmenu
// interface. Desktops without a watcher (stock GNOME) show nothing. Main thread only.
#include "platform/DBusMenuServer.hpp"
#include "platform/TrayIcon.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace quorin {

class SniTrayIcon final : public TrayIcon {
  public:
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuPath = "/MenuBar";

    // `bus` none: the session bus.
    SniTrayIcon(std::string id, std::string iconName, std::string tooltip, GDBusConnection* bus = nullptr);
    ~SniTrayIcon() override;
    SniTrayIcon(const SniTrayIcon&) = delete;
    SniTrayIcon& operator=(const SniTrayIcon&) = delete;

    void setHandlers(TrayHandlers handlers) override { told = std::move(handlers); }
    void show() override;
    void remove() override;
    bool isShown() const override { return itemObject != 0; }

    // The unique bus name the item is served under, once shown.
    std::string serviceName() const;

  private:
    static void itemCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* itemProperty(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                  GError**, gpointer self);
    static void watcherAppeared(GDBusConnection*, const char*, const char*, gpointer self);

    void registerWithWatcher();

    std::string id;
    std::string icon;
    std::string tip;
    GDBusConnection* bus;
    guint itemObject = 0;
    guint watcherWatch = 0;
    std::unique_ptr<DBusMenuServer> menu;
    TrayHandlers told;
};

} // namespace quorin
