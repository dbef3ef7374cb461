/*
 * Plays the desktop's part against an SniTrayIcon on a private bus and checks registration,
 * properties, menu and clicks. The watcher records what registers, while client calls the icon's
 * service the way a tray host would; the handlers given to the icon count activations and menu
 * builds and note which items ran. The icon and the client have separate connections, and replies
 * come in on the default main context, so each call is made asynchronously and awaited by spinning
 * that context.
 */
#include "platform/SniTrayIcon.hpp"

#include "tests/support/BusService.hpp"
#include "tests/support/DBusMenuLayout.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

using namespace quorin;
using namespace quorin::testing;

namespace {

constexpr const char* watcherXml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  </interface>
</node>)";

// A desktop's tray on a bus of the test's own: a watcher that records the items registered,
// and a client that reads the item's properties and menu as a tray host does.
class SniTrayIconTest : public ::testing::Test {
  protected:
    SniTrayIconTest() {
        watcher.own("org.kde.StatusNotifierWatcher");
        watcher.serve("/StatusNotifierWatcher", watcherXml,
                      [this](const std::string&, GVariant* parameters, GDBusMethodInvocation* invocation) {
                          const char* service = nullptr;
                          // The &s format only borrows the text from parameters; emplace_back
                          // makes the copy that outlives the call.
                          g_variant_get(parameters, "(&s)", &service);
                          {
                              std::lock_guard lock(mutex);
                              registered.emplace_back(service);
                          }
                          g_dbus_method_invocation_return_value(invocation, nullptr);
                      });
        itemBus = bus.connect();
        client = bus.connect();
        icon =
            std::make_unique<SniTrayIcon>("com.quorin.Quorin", "com.quorin.Quorin", "Quorin note", itemBus);
        TrayHandlers handlers;
        handlers.activate = [this] { ++activations; };
        // Top-level indexes, used by the click test: 0 New Note, 1 separator, 2 Syncing, 3 Places,
        // 4 Disabled.
        handlers.menu = [this] {
            ++builds;
            std::vector<TrayMenuItem> menu;
            menu.push_back(
                {.label = "New Note", .shortcut = "Ctrl+N", .activate = [this] { ran.push_back("new"); }});
            menu.push_back({.label = "", .separator = true});
            menu.push_back({.label = "Syncing", .enabled = false, .iconName = "emblem-synchronizing"});
            TrayMenuItem places{.label = "Places"};
            places.children.push_back(
                {.label = "Library", .checked = true, .activate = [this] { ran.push_back("library"); }});
            places.children.push_back({.label = "Work", .activate = [this] { ran.push_back("work"); }});
            menu.push_back(std::move(places));
            // Has a handler despite being disabled, so that a click let through by mistake would
            // show up in ran.
            menu.push_back(
                {.label = "Disabled", .enabled = false, .activate = [this] { ran.push_back("disabled"); }});
            return menu;
        };
        icon->setHandlers(std::move(handlers));
    }
    ~SniTrayIconTest() override {
        // The handlers capture this fixture and the icon was given itemBus, so the icon goes
        // before either.
        icon.reset();
        g_object_unref(client);
        g_object_unref(itemBus);
    }

    bool spinUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            // Doesn't block in the context, so the deadline is checked even when nothing arrives;
            // the short sleep spares the processor.
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
        return true;
    }

    // Calls the item's service as the tray host would; none when the call failed.
    GVariant* call(const char* path, const char* interface, const char* method, GVariant* parameters) {
        struct Result {
            bool done = false;
            GVariant* value = nullptr;
        } result;
        // The callback writes to result on this stack. A call gives up after 5 seconds, well
        // before the 30 of spinUntil(), so the callback should have run by the time this function
        // returns.
        g_dbus_connection_call(
            client, icon->serviceName().c_str(), path, interface, method, parameters, nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* outcome, gpointer data) {
                auto* result = static_cast<Result*>(data);
                // The reply belongs to the caller, who must unref it; a failed call leaves
                // nullptr, with its error dropped.
                result->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), outcome, nullptr);
                result->done = true;
            },
            &result);
        EXPECT_TRUE(spinUntil([&] { return result.done; })) << method;
        return result.value;
    }
    // Id 0 is the menu's root, -1 asks for all levels below it, and the empty name list asks for
    // all properties.
    GVariant* layout() {
        return call(SniTrayIcon::menuPath, "com.canonical.dbusmenu", "GetLayout",
                    g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    }
    std::string property(const char* name) {
        GVariant* reply = call(SniTrayIcon::itemPath, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
        if (!reply) return "<none>";
        GVariant* value = nullptr;
        // The v format hands out a reference of its own, so value and reply are each released,
        // after text has taken its copy.
        g_variant_get(reply, "(v)", &value);
        std::string text = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
                                   g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)
                               ? g_variant_get_string(value, nullptr)
                               : "<other>";
        g_variant_unref(value);
        g_variant_unref(reply);
        return text;
    }
    std::vector<std::string> registrations() {
        std::lock_guard lock(mutex);
        return registered;
    }

    // Declared first and so destroyed last, after the watcher that was given its address.
    PrivateBus bus;
    BusService watcher{bus.address()};
    GDBusConnection* itemBus = nullptr;
    GDBusConnection* client = nullptr;
    std::unique_ptr<SniTrayIcon> icon;
    std::mutex mutex;
    std::vector<std::string> registered;
    int activations = 0;
    int builds = 0;
    std::vector<std::string> ran;
};

TEST_F(SniTrayIconTest, RegistersWithTheWatcherAndServesItsProperties) {
    icon->show();
    EXPECT_TRUE(icon->isShown());
    // Registration is a call over the bus, so it may land some time after show() returns.
    ASSERT_TRUE(spinUntil([&] { return !registrations().empty(); }));
    EXPECT_EQ(registrations(), std::vector<std::string>{icon->serviceName()});
    EXPECT_EQ(property("Id"), "com.quorin.Quorin");
    EXPECT_EQ(property("Menu"), "/MenuBar");
    EXPECT_EQ(property("Status"), "Active");
    EXPECT_EQ(property("IconName"), "com.quorin.Quorin");
}

TEST_F(SniTrayIconTest, TheMenuLayoutIsBuiltAfreshEachTimeItIsRead) {
    icon->show();
    GVariant* reply = layout();
    ASSERT_TRUE(reply);
    EXPECT_EQ(describe(reply), (std::vector<std::string>{
                                   "New Note keys=[['Control', 'N']]",
                                   "[separator]",
                                   "Syncing (disabled) icon=emblem-synchronizing",
                                   "Places",
                                   "  Library (checked)",
                                   "  Work",
                                   "Disabled (disabled)",
                               }));
    g_variant_unref(reply);
    reply = layout();
    g_variant_unref(reply);
    // Two reads, two builds: show() builds no menu and no layout is kept for the next read.
    EXPECT_EQ(builds, 2);
}

TEST_F(SniTrayIconTest, ClicksRunTheirItemsAndALeftClickActivates) {
    icon->show();
    GVariant* reply = layout();
    ASSERT_TRUE(reply);
    // Clicks New Note and Disabled. Both calls are answered, yet only the first leaves a mark in
    // ran.
    for (const std::size_t index : {std::size_t{0}, std::size_t{4}}) {
        GVariant* answer =
            call(SniTrayIcon::menuPath, "com.canonical.dbusmenu", "Event",
                 g_variant_new("(isvu)", topLevelId(reply, index), "clicked", g_variant_new_int32(0), 0u));
        ASSERT_TRUE(answer);
        g_variant_unref(answer);
    }
    // Hovering is not a click.
    GVariant* answer =
        call(SniTrayIcon::menuPath, "com.canonical.dbusmenu", "Event",
             g_variant_new("(isvu)", topLevelId(reply, 0), "hovered", g_variant_new_int32(0), 0u));
    g_variant_unref(answer);
    g_variant_unref(reply);
    EXPECT_EQ(ran, std::vector<std::string>{"new"});
    answer =
        call(SniTrayIcon::itemPath, "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 0, 0));
    ASSERT_TRUE(answer);
    g_variant_unref(answer);
    EXPECT_EQ(activations, 1);
}

TEST_F(SniTrayIconTest, ARemovedIconServesNothing) {
    icon->show();
    icon->remove();
    EXPECT_FALSE(icon->isShown());
    // With nothing served, the call itself fails, which call() gives as nullptr and property()
    // turns into its marker text for no reply.
    EXPECT_EQ(layout(), nullptr);
    EXPECT_EQ(property("Id"), "<none>");
}

} // namespace
