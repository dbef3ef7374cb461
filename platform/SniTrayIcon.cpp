/*
 * Exports a tray item and its menu on a D-Bus connection and announces the item to the desktop's
 * watcher. show() registers the item object, then the menu, then watches for the watcher's bus
 * name, and each appearance of that name sends a registration. After that the desktop reads
 * properties and sends clicks through static callbacks, which find the icon again through their
 * user data. That pointer is a plain one, so remove() has to run before the object goes, and the
 * destructor sees to it.
 */
#include "platform/SniTrayIcon.hpp"

#include "platform/DBusObject.hpp"
#include "platform/Log.hpp"

#include <gio/gio.h>

#include <utility>

namespace quorin {
namespace {

constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* watcherPath = "/StatusNotifierWatcher";

// GDBus checks incoming calls and property reads against this text before itemCall or itemProperty
// run, so a name added here needs its branch there as well.
constexpr const char* itemXml = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  </interface>
</node>)XML";

} // namespace

// Either way the icon owns one reference to the connection, which the destructor gives back. If
// the session bus cannot be reached, bus stays null, no menu is made and show() does nothing.
SniTrayIcon::SniTrayIcon(std::string id, std::string iconName, std::string tooltip,
                         GDBusConnection* connection)
    : id(std::move(id)), icon(std::move(iconName)), tip(std::move(tooltip)),
      bus(connection ? G_DBUS_CONNECTION(g_object_ref(connection))
                     : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    // The handler is looked up each time the menu is asked for, so setHandlers may come after
    // construction; until then the menu is empty.
    if (bus)
        menu = std::make_unique<DBusMenuServer>(
            bus, menuPath, [this] { return told.menu ? told.menu() : std::vector<TrayMenuItem>{}; });
}

SniTrayIcon::~SniTrayIcon() {
    // Unregistering still uses the connection, so it comes before the reference is dropped.
    remove();
    if (bus) g_object_unref(bus);
}

std::string SniTrayIcon::serviceName() const {
    const char* name = bus ? g_dbus_connection_get_unique_name(bus) : nullptr;
    return name ? name : "";
}

void SniTrayIcon::show() {
    if (!bus || itemObject) return;
    static const GDBusInterfaceVTable itemTable{itemCall, itemProperty, nullptr, {}};
    static GDBusInterfaceInfo* itemInfo = dbusInterface(itemXml);
    GError* error = nullptr;
    itemObject =
        g_dbus_connection_register_object(bus, itemPath, itemInfo, &itemTable, this, nullptr, &error);
    // The menu is served only once the item is registered, so error holds at most one failure and
    // the check below covers both steps.
    if (itemObject) menu->serve(&error);
    if (error) {
        Log("com.quorin.shell", "tray").error({"the tray icon could not be served: ", error->message});
        g_error_free(error);
        // Takes back the half that did succeed, so isShown() is false and a later show() can try
        // again.
        remove();
        return;
    }
    // A watcher that starts later (or restarts) learns of the item when its name appears.
    watcherWatch = g_bus_watch_name_on_connection(bus, watcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                  watcherAppeared, nullptr, this, nullptr);
}

// Safe to call twice: each id is zeroed as it is used. The watch goes first, so no registration is
// sent for an item that is being taken down.
void SniTrayIcon::remove() {
    if (watcherWatch) g_bus_unwatch_name(std::exchange(watcherWatch, 0));
    if (menu) menu->stop();
    if (itemObject) g_dbus_connection_unregister_object(bus, std::exchange(itemObject, 0));
}

// Also called soon after show() when the watcher is already running, so this is the one place that
// registers.
void SniTrayIcon::watcherAppeared(GDBusConnection*, const char*, const char*, gpointer data) {
    static_cast<SniTrayIcon*>(data)->registerWithWatcher();
}

void SniTrayIcon::registerWithWatcher() {
    const auto service = serviceName();
    // Only the bus name is sent; the item is looked for at the protocol's fixed path, which
    // itemPath has to match. There is no callback, so a failed registration goes unnoticed here.
    g_dbus_connection_call(bus, watcherName, watcherPath, watcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", service.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, nullptr, nullptr);
}

void SniTrayIcon::itemCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                           GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SniTrayIcon*>(data);
    // The reply goes out before the handler runs, so the desktop does not wait for it. Methods
    // other than Activate get the same empty reply and do nothing.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (g_str_equal(method, "Activate") && self->told.activate) self->told.activate();
}

GVariant* SniTrayIcon::itemProperty(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                    GError**, gpointer data) {
    auto* self = static_cast<SniTrayIcon*>(data);
    if (g_str_equal(name, "Category")) return g_variant_new_string("ApplicationStatus");
    if (g_str_equal(name, "Id")) return g_variant_new_string(self->id.c_str());
    if (g_str_equal(name, "Title")) return g_variant_new_string("Quorin");
    if (g_str_equal(name, "Status")) return g_variant_new_string("Active");
    if (g_str_equal(name, "IconName")) return g_variant_new_string(self->icon.c_str());
    if (g_str_equal(name, "ItemIsMenu")) return g_variant_new_boolean(false);
    if (g_str_equal(name, "Menu")) return g_variant_new_object_path(menuPath);
    // The fields are icon name, pixmaps, title and text. The pixmap array is empty, so the icon
    // comes from its name, and the tip is given as the title.
    if (g_str_equal(name, "ToolTip"))
        return g_variant_new("(s@a(iiay)ss)", self->icon.c_str(),
                             g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), self->tip.c_str(),
                             "");
    return nullptr;
}

} // namespace quorin
