/*
 * Shows a launcher badge on a private bus and checks, from a second connection, the signals that a
 * dock would receive for three counts.
 */
#include "platform/UnityLauncherEntry.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace quorin;
using namespace quorin::testing;

namespace {

using Update = std::tuple<std::string, std::int64_t, bool>;

TEST(UnityLauncherEntry, SendsTheCountAndWhetherToShowIt) {
    PrivateBus bus;
    GDBusConnection* sender = bus.connect();
    GDBusConnection* dock = bus.connect();
    std::vector<Update> heard;
    // No sender is given, so the match rests on interface, signal name and object path.
    const auto subscription = g_dbus_connection_signal_subscribe(
        dock, nullptr, "com.canonical.Unity.LauncherEntry", "Update", UnityLauncherEntry::objectPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            const gchar* uri = nullptr;
            GVariant* properties = nullptr;
            // "&s" borrows the string from parameters, while "@a{sv}" returns a new reference that
            // must be released below.
            g_variant_get(parameters, "(&s@a{sv})", &uri, &properties);
            gint64 count = -1;
            gboolean visible = false;
            EXPECT_TRUE(g_variant_lookup(properties, "count", "x", &count));
            EXPECT_TRUE(g_variant_lookup(properties, "count-visible", "b", &visible));
            // The tuple copies the URI, which is not valid once the signal's parameters are gone.
            static_cast<std::vector<Update>*>(data)->emplace_back(uri, count, visible);
            g_variant_unref(properties);
        },
        &heard, nullptr);
    {
        UnityLauncherEntry badge("com.quorin.Quorin.desktop", sender);
        badge.show(14);
        badge.show(0);
        badge.show(150);
    }
    // Signals are delivered through the main context, so it has to be iterated before anything is
    // heard.
    ASSERT_TRUE(iterateUntil([&] { return heard.size() == 3; }));
    const std::string uri = "application://com.quorin.Quorin.desktop";
    EXPECT_EQ(heard, (std::vector<Update>{{uri, 14, true}, {uri, 0, false}, {uri, 150, true}}));
    // The callback writes into heard, so the subscription ends before that vector is destroyed.
    g_dbus_connection_signal_unsubscribe(dock, subscription);
    g_object_unref(dock);
    g_object_unref(sender);
}

} // namespace
