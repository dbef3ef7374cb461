/*
 * Parses introspection XML into an interface description, and ties one object registration to the
 * lifetime of a C++ holder that also keeps a reference to its connection.
 */
#include "platform/DBusObject.hpp"

#include <stdexcept>

namespace quorin {

GDBusInterfaceInfo* dbusInterface(const char* xml) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    // The node owns its interfaces, so the first one needs a reference of its own before the node
    // is released.
    GDBusInterfaceInfo* info = g_dbus_interface_info_ref(node->interfaces[0]);
    g_dbus_node_info_unref(node);
    return info;
}

DBusObject::DBusObject(GDBusConnection* connection, const std::string& path, GDBusInterfaceInfo* interface,
                       const GDBusInterfaceVTable& table, void* self, const std::string& what)
    : connection(G_DBUS_CONNECTION(g_object_ref(connection))) {
    GError* error = nullptr;
    registration =
        g_dbus_connection_register_object(connection, path.c_str(), interface, &table, self, nullptr, &error);
    if (registration == 0) {
        std::string message = error->message;
        g_error_free(error);
        // A constructor that throws gets no destructor call, so the reference taken above is
        // dropped here.
        g_object_unref(this->connection);
        throw std::runtime_error(what + " has no object: " + message);
    }
}

DBusObject::~DBusObject() {
    g_dbus_connection_unregister_object(connection, registration);
    g_object_unref(connection);
}

} // namespace quorin
