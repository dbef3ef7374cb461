#pragma once
// A menu served over the dbusmenu interface at one object path of a connection, for hosts that
// draw it themselves: the tray icon's menu and the launcher's quicklist. The menu is asked of
// `build` when a host opens it from the top and on `refresh`. Main thread only.
#include "platform/TrayIcon.hpp"

#include <gio/gio.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorin {

class DBusMenuServer {
  public:
    using Build = std::function<std::vector<TrayMenuItem>()>;

    // `bus` is referenced while this lives.
    DBusMenuServer(GDBusConnection* bus, std::string path, Build build);
    ~DBusMenuServer();
    DBusMenuServer(const DBusMenuServer&) = delete;
    DBusMenuServer& operator=(const DBusMenuServer&) = delete;

    // False with the error when the path cannot be served; serving twice does nothing.
    bool serve(GError** error);
    void stop();
    bool isServed() const { return object != 0; }
    const std::string& path() const { return objectPath; }
    // Builds the menu again and tells the hosts its layout changed.
    void refresh();

  private:
    static void call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* property(GDBusConnection*, const char*, const char*, const char*, const char* name,
                              GError**, gpointer self);

    void rebuild();
    void announce();
    GVariant* layout(int id, int depth);
    GVariant* properties(int id);

    GDBusConnection* bus;
    std::string objectPath;
    Build build;
    guint object = 0;
    unsigned revision = 0;
    // The menu as last built: items by id, 0 the root.
    std::map<int, TrayMenuItem> items;
    std::map<int, std::vector<int>> childrenOf;
};

} // namespace quorin
