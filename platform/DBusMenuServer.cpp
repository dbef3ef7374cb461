/*
 * Publishes a tray menu on D-Bus through the com.canonical.dbusmenu interface, for the desktop's
 * panel to draw. rebuild asks the build callback for the menu and flattens it into items and
 * childrenOf under fresh ids; layout and properties turn those tables into the variants that call
 * sends back. A click returns as an Event with an item's id, which call looks up in items to run
 * its action. The tables have no lock, so refresh belongs on the thread whose main context
 * delivers the calls.
 */
#include "platform/DBusMenuServer.hpp"

#include "platform/DBusObject.hpp"

#include <utility>

namespace quorin {
namespace {

// GDBus checks a call's method name and argument types against this description before it reaches
// call, so the g_variant_get formats there must agree with the signatures here. A change to one
// needs the same change to the other.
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

// Parsed on first use; the one result serves all later registrations.
GDBusInterfaceInfo* menuInterface() {
    static GDBusInterfaceInfo* info = dbusInterface(menuXml);
    return info;
}

// dbusmenu writes accelerators as lists of key names: "Ctrl+Q" is ["Control", "q"].
GVariant* shortcutOf(const std::string& accelerator) {
    // Splits at each plus sign: "Ctrl+Shift+F5" gives "Control", "Shift", "F5". Only Ctrl is
    // renamed.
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
    // The protocol's type is a list of key combinations, each a list of names, so the single
    // combination is wrapped once more.
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("aas"));
    g_variant_builder_add_value(&list, g_variant_builder_end(&keys));
    return g_variant_builder_end(&list);
}

} // namespace

// Takes its own reference to the connection but puts nothing on the bus; that waits for serve.
DBusMenuServer::DBusMenuServer(GDBusConnection* connection, std::string path, Build build)
    : bus(G_DBUS_CONNECTION(g_object_ref(connection))), objectPath(std::move(path)), build(std::move(build)) {
}

DBusMenuServer::~DBusMenuServer() {
    // Must come before the reference is given up: unregistering needs the connection, and the
    // registration holds a bare pointer to this object.
    stop();
    g_object_unref(bus);
}

// Calling it again while registered changes nothing and gives true. On failure the id stays 0,
// error is filled in, and a later call may try again. GDBus delivers the calls on the main context
// that is the thread's default at this moment.
bool DBusMenuServer::serve(GError** error) {
    if (object) return true;
    static const GDBusInterfaceVTable table{call, property, nullptr, {}};
    object = g_dbus_connection_register_object(bus, objectPath.c_str(), menuInterface(), &table, this,
                                               nullptr, error);
    return object != 0;
}

void DBusMenuServer::stop() {
    // The id is set to 0 as it is handed over, so a second stop does nothing and serve can
    // register anew.
    if (object) g_dbus_connection_unregister_object(bus, std::exchange(object, 0));
}

void DBusMenuServer::refresh() {
    // Comes first so that the signal carries the new revision. The tables are rebuilt even while
    // the menu is not served; only the signal is then left out.
    rebuild();
    announce();
}

void DBusMenuServer::announce() {
    if (!object) return;
    g_dbus_connection_emit_signal(bus, nullptr, objectPath.c_str(), "com.canonical.dbusmenu", "LayoutUpdated",
                                  g_variant_new("(ui)", revision, 0), nullptr);
}

GVariant* DBusMenuServer::property(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                   GError**, gpointer) {
    if (g_str_equal(name, "Version")) return g_variant_new_uint32(3);
    if (g_str_equal(name, "TextDirection")) return g_variant_new_string("ltr");
    if (g_str_equal(name, "Status")) return g_variant_new_string("normal");
    if (g_str_equal(name, "IconThemePath")) return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

// Numbers the items depth first from 1, with 0 for the root. A menu of File (Open, Quit) and Help
// gets File 1, Open 2, Quit 3, Help 4, so childrenOf[0] is {1, 4} and childrenOf[1] is {2, 3}. Ids
// follow position, so they hold for one build only.
void DBusMenuServer::rebuild() {
    items.clear();
    childrenOf.clear();
    ++revision;
    int next = 1;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(int, const std::vector<TrayMenuItem>&)> add =
        [&](int parent, const std::vector<TrayMenuItem>& list) {
            for (const auto& item : list) {
                const int itemId = next++;
                items[itemId] = item;
                // childrenOf records the tree, so the copied subtree would only be stored a second
                // time.
                items[itemId].children.clear();
                childrenOf[parent].push_back(itemId);
                add(itemId, item.children);
            }
        };
    // Keeps items non-empty after a build, even for an empty menu; GetLayout takes an empty table
    // to mean that nothing has been built yet.
    items[0] = TrayMenuItem{};
    childrenOf[0];
    add(0, build ? build() : std::vector<TrayMenuItem>{});
}

// Gives a floating dictionary that the caller must place in another variant or sink. An unknown id
// gives an empty one. The root and separators return early, as labels and states mean nothing for
// them.
GVariant* DBusMenuServer::properties(int itemId) {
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
    // An item without a value here is no toggle at all, while one that holds false is a checkmark
    // with state 0.
    if (item.checked) {
        g_variant_builder_add(&props, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
        g_variant_builder_add(&props, "{sv}", "toggle-state", g_variant_new_int32(*item.checked ? 1 : 0));
    }
    if (!item.shortcut.empty()) g_variant_builder_add(&props, "{sv}", "shortcut", shortcutOf(item.shortcut));
    if (childrenOf.contains(itemId) && !childrenOf.at(itemId).empty())
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&props);
}

// depth counts the levels of children to include: 0 gives the item alone, 1 adds its direct
// children. A start of -1 moves further from 0 with each level, so the whole subtree is included.
GVariant* DBusMenuServer::layout(int itemId, int depth) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0 && childrenOf.contains(itemId))
        for (const int child : childrenOf.at(itemId))
            g_variant_builder_add(&children, "v", layout(child, depth - 1));
    return g_variant_new("(i@a{sv}av)", itemId, properties(itemId), &children);
}

// Each branch must answer the invocation exactly once and then return, or the caller would wait
// for a reply or get two.
void DBusMenuServer::call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<DBusMenuServer*>(data);
    if (g_str_equal(method, "GetLayout")) {
        gint32 parent = 0;
        gint32 depth = -1;
        // The null skips the list of wanted property names; the answer carries all the properties
        // an item has.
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
        // The "ai" format allocated this iterator, so it has to be freed here.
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
        // The dictionary is still floating, so it is sunk before it is released. value has a
        // reference of its own and outlives it.
        g_variant_unref(g_variant_ref_sink(props));
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                       "No such property");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        // The reply took its own reference to value, so the one from the lookup is released here.
        g_variant_unref(value);
        return;
    }
    if (g_str_equal(method, "Event")) {
        gint32 itemId = 0;
        const char* event = nullptr;
        g_variant_get(parameters, "(i&svu)", &itemId, &event, nullptr, nullptr);
        // The answer goes out before the action runs, so a slow action does not keep the panel
        // waiting.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        const auto found = self->items.find(itemId);
        // Events other than a click are acknowledged and have no effect, as are clicks on a
        // disabled item or on an id that the current build does not have.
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
        // Only opening the root refreshes the menu. The answer true makes the panel fetch the
        // layout again; submenus came with the root's layout, so they get false and their ids stay
        // valid.
        if (itemId == 0) self->refresh();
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
