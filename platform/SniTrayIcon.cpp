#include "platform/SniTrayIcon.hpp"

#include "platform/Log.hpp"

#include <gio/gio.h>

#include <utility>

namespace quorin {
namespace {

constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* watcherPath = "/StatusNotifierWatcher";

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

constexpr const char* menuXml = R"XML(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/>
    </signal>
  </interface>
</node>)XML";

GDBusInterfaceInfo* interfaceOf(const char* xml) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    GDBusInterfaceInfo* info = g_dbus_interface_info_ref(node->interfaces[0]);
    g_dbus_node_info_unref(node);
    return info;
}

// dbusmenu writes accelerators as lists of key names: "Ctrl+Q" is ["Control", "q"].
GVariant* shortcutOf(const std::string& accelerator) {
    GVariantBuilder keys;
    g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
    std::size_t start = 0;
    while (start <= accelerator.size()) {
        const auto plus = accelerator.find('+', start);
        auto part = accelerator.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (part == "Ctrl") part = "Control";
        g_variant_builder_add(&keys, "s", part.c_str());
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("aas"));
    g_variant_builder_add_value(&list, g_variant_builder_end(&keys));
    return g_variant_builder_end(&list);
}

} // namespace

SniTrayIcon::SniTrayIcon(std::string id, std::string iconName, std::string tooltip,
                         GDBusConnection* connection)
    : id(std::move(id)), icon(std::move(iconName)), tip(std::move(tooltip)),
      bus(connection ? G_DBUS_CONNECTION(g_object_ref(connection))
                     : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}

SniTrayIcon::~SniTrayIcon() {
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
    static const GDBusInterfaceVTable menuTable{menuCall, menuProperty, nullptr, {}};
    static GDBusInterfaceInfo* itemInfo = interfaceOf(itemXml);
    static GDBusInterfaceInfo* menuInfo = interfaceOf(menuXml);
    GError* error = nullptr;
    itemObject =
        g_dbus_connection_register_object(bus, itemPath, itemInfo, &itemTable, this, nullptr, &error);
    if (itemObject)
        menuObject =
            g_dbus_connection_register_object(bus, menuPath, menuInfo, &menuTable, this, nullptr, &error);
    if (error) {
        Log("com.quorin.shell", "tray").error({"the tray icon could not be served: ", error->message});
        g_error_free(error);
        remove();
        return;
    }
    // A watcher that starts later (or restarts) learns of the item when its name appears.
    watcherWatch = g_bus_watch_name_on_connection(bus, watcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                  watcherAppeared, nullptr, this, nullptr);
}

void SniTrayIcon::remove() {
    if (watcherWatch) g_bus_unwatch_name(std::exchange(watcherWatch, 0));
    if (menuObject) g_dbus_connection_unregister_object(bus, std::exchange(menuObject, 0));
    if (itemObject) g_dbus_connection_unregister_object(bus, std::exchange(itemObject, 0));
}

void SniTrayIcon::watcherAppeared(GDBusConnection*, const char*, const char*, gpointer data) {
    static_cast<SniTrayIcon*>(data)->registerWithWatcher();
}

void SniTrayIcon::registerWithWatcher() {
    const auto service = serviceName();
    g_dbus_connection_call(bus, watcherName, watcherPath, watcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", service.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, nullptr, nullptr);
}

void SniTrayIcon::itemCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                           GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SniTrayIcon*>(data);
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
    if (g_str_equal(name, "ToolTip"))
        return g_variant_new("(s@a(iiay)ss)", self->icon.c_str(),
                             g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), self->tip.c_str(),
                             "");
    return nullptr;
}

GVariant* SniTrayIcon::menuProperty(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                    GError**, gpointer) {
    if (g_str_equal(name, "Version")) return g_variant_new_uint32(3);
    if (g_str_equal(name, "TextDirection")) return g_variant_new_string("ltr");
    if (g_str_equal(name, "Status")) return g_variant_new_string("normal");
    if (g_str_equal(name, "IconThemePath")) return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

void SniTrayIcon::rebuild() {
    items.clear();
    childrenOf.clear();
    ++revision;
    int next = 1;
    std::function<void(int, const std::vector<TrayMenuItem>&)> add =
        [&](int parent, const std::vector<TrayMenuItem>& list) {
            for (const auto& item : list) {
                const int itemId = next++;
                items[itemId] = item;
                items[itemId].children.clear();
                childrenOf[parent].push_back(itemId);
                add(itemId, item.children);
            }
        };
    items[0] = TrayMenuItem{};
    childrenOf[0];
    add(0, told.menu ? told.menu() : std::vector<TrayMenuItem>{});
}

GVariant* SniTrayIcon::properties(int itemId) {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    const auto found = items.find(itemId);
    if (found == items.end()) return g_variant_builder_end(&props);
    const auto& item = found->second;
    if (itemId == 0) {
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&props);
    }
    if (item.separator) {
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
        return g_variant_builder_end(&props);
    }
    g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(item.label.c_str()));
    g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(item.enabled));
    if (!item.iconName.empty())
        g_variant_builder_add(&props, "{sv}", "icon-name", g_variant_new_string(item.iconName.c_str()));
    if (item.checked) {
        g_variant_builder_add(&props, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
        g_variant_builder_add(&props, "{sv}", "toggle-state", g_variant_new_int32(*item.checked ? 1 : 0));
    }
    if (!item.shortcut.empty()) g_variant_builder_add(&props, "{sv}", "shortcut", shortcutOf(item.shortcut));
    if (childrenOf.contains(itemId) && !childrenOf.at(itemId).empty())
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&props);
}

GVariant* SniTrayIcon::layout(int itemId, int depth) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0 && childrenOf.contains(itemId))
        for (const int child : childrenOf.at(itemId))
            g_variant_builder_add(&children, "v", layout(child, depth - 1));
    return g_variant_new("(i@a{sv}av)", itemId, properties(itemId), &children);
}

void SniTrayIcon::menuCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SniTrayIcon*>(data);
    if (g_str_equal(method, "GetLayout")) {
        gint32 parent = 0;
        gint32 depth = -1;
        g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
        // The menu is built afresh each time it opens from the top.
        if (parent == 0 || self->items.empty()) self->rebuild();
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(u@(ia{sv}av))", self->revision, self->layout(parent, depth)));
        return;
    }
    if (g_str_equal(method, "GetGroupProperties")) {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai@as)", &ids, nullptr);
        GVariantBuilder found;
        g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 itemId = 0;
        while (g_variant_iter_next(ids, "i", &itemId))
            g_variant_builder_add(&found, "(i@a{sv})", itemId, self->properties(itemId));
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &found));
        return;
    }
    if (g_str_equal(method, "GetProperty")) {
        gint32 itemId = 0;
        const char* name = nullptr;
        g_variant_get(parameters, "(i&s)", &itemId, &name);
        GVariant* props = self->properties(itemId);
        GVariant* value = g_variant_lookup_value(props, name, nullptr);
        g_variant_unref(g_variant_ref_sink(props));
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                       "No such property");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
        return;
    }
    if (g_str_equal(method, "Event")) {
        gint32 itemId = 0;
        const char* event = nullptr;
        g_variant_get(parameters, "(i&svu)", &itemId, &event, nullptr, nullptr);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        const auto found = self->items.find(itemId);
        if (g_str_equal(event, "clicked") && found != self->items.end() && found->second.enabled) {
            // A copy: the action may rebuild the menu.
            const auto run = found->second.activate;
            if (run) run();
        }
        return;
    }
    if (g_str_equal(method, "EventGroup")) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
        return;
    }
    if (g_str_equal(method, "AboutToShow")) {
        gint32 itemId = 0;
        g_variant_get(parameters, "(i)", &itemId);
        if (itemId == 0) {
            self->rebuild();
            g_dbus_connection_emit_signal(self->bus, nullptr, menuPath, "com.canonical.dbusmenu",
                                          "LayoutUpdated", g_variant_new("(ui)", self->revision, 0), nullptr);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", itemId == 0));
        return;
    }
    if (g_str_equal(method, "AboutToShowGroup")) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                      g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
        return;
    }
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               method);
}

} // namespace quorin
