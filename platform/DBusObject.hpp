#pragma once
// One D-Bus object we serve: its interface read once from introspection XML, registered on a
// connection for as long as the holder lives.
#include <gio/gio.h>

#include <string>

namespace quorin {

// The first interface of `xml` ("<node><interface ...>"); callers keep it in a static.
GDBusInterfaceInfo* dbusInterface(const char* xml);

class DBusObject {
  public:
    // Throws std::runtime_error naming `what` when the connection refuses the object.
    DBusObject(GDBusConnection* connection, const std::string& path, GDBusInterfaceInfo* interface,
               const GDBusInterfaceVTable& table, void* self, const std::string& what);
    ~DBusObject();
    DBusObject(const DBusObject&) = delete;
    DBusObject& operator=(const DBusObject&) = delete;

  private:
    GDBusConnection* connection;
    unsigned registration = 0;
};

} // namespace quorin
