/*
 * Checks that GioNetworkMonitor passes a GNetworkMonitor's state and changes on to its watchers,
 * and that it falls silent when a subscription or the monitor itself ends. The GNetworkMonitor is
 * a GObject defined here: announce sets its available field and emits the signal, and property
 * reads return that same field. Emitting calls the handlers before it returns, so no test has to
 * turn a main loop.
 */
#include "platform/GioNetworkMonitor.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quorin;

// A network monitor whose availability the test sets and announces itself.
struct FakeNetworkMonitor {
    GObject parent;
    gboolean available;
};
struct FakeNetworkMonitorClass {
    GObjectClass parent;
};

// Starts at 1 because GObject reserves property id 0.
enum { propAvailable = 1, propMetered, propConnectivity };

static void fake_network_monitor_init(FakeNetworkMonitor* self) {
    // Starts online, so satisfied() has a true answer before anything is announced.
    self->available = TRUE;
}
static void fake_network_monitor_class_init(FakeNetworkMonitorClass* klass) {
    auto* objectClass = G_OBJECT_CLASS(klass);
    // GIO reads a monitor's state through these properties, so satisfied() and the signal's
    // handlers both see the available field.
    objectClass->get_property = [](GObject* object, guint id, GValue* value, GParamSpec*) {
        const auto* self = reinterpret_cast<FakeNetworkMonitor*>(object);
        if (id == propAvailable) g_value_set_boolean(value, self->available);
        if (id == propMetered) g_value_set_boolean(value, FALSE);
        if (id == propConnectivity)
            g_value_set_enum(value,
                             self->available ? G_NETWORK_CONNECTIVITY_FULL : G_NETWORK_CONNECTIVITY_LOCAL);
    };
    // GNetworkMonitor declares these properties, and a class that implements it has to provide
    // them. Overriding ties each to the id that get_property receives.
    g_object_class_override_property(objectClass, propAvailable, "network-available");
    g_object_class_override_property(objectClass, propMetered, "network-metered");
    g_object_class_override_property(objectClass, propConnectivity, "connectivity");
}
static void fake_network_monitor_monitor_init(GNetworkMonitorInterface*) {}
// GNetworkMonitor has GInitable as a prerequisite, which is also why GInitable is added first
// below.
static void fake_network_monitor_initable_init(GInitableIface* iface) {
    iface->init = [](GInitable*, GCancellable*, GError**) -> gboolean { return TRUE; };
}
G_DEFINE_TYPE_WITH_CODE(FakeNetworkMonitor, fake_network_monitor, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_INITABLE, fake_network_monitor_initable_init)
                            G_IMPLEMENT_INTERFACE(G_TYPE_NETWORK_MONITOR, fake_network_monitor_monitor_init))

namespace {

class GioNetworkMonitorTest : public ::testing::Test {
  protected:
    ~GioNetworkMonitorTest() override { g_object_unref(fake); }

    // The field is set before the signal goes out, so a handler that reads the property sees the
    // new state.
    void announce(bool available) {
        reinterpret_cast<FakeNetworkMonitor*>(fake)->available = available;
        g_signal_emit_by_name(fake, "network-changed", available ? TRUE : FALSE);
    }

    GObject* fake = G_OBJECT(g_object_new(fake_network_monitor_get_type(), nullptr));
};

TEST_F(GioNetworkMonitorTest, ReportsTheMonitorsStateAndEachChangeToEveryWatcher) {
    GioNetworkMonitor monitor(G_NETWORK_MONITOR(fake));
    EXPECT_TRUE(monitor.satisfied());
    std::vector<bool> first, second;
    auto one = monitor.watch([&](bool satisfied) { first.push_back(satisfied); });
    auto two = monitor.watch([&](bool satisfied) { second.push_back(satisfied); });

    announce(false);
    EXPECT_FALSE(monitor.satisfied());
    announce(true);
    // Announces the same state twice: each signal is passed on, not just flips, which gives
    // {false, true, true}.
    announce(true);
    EXPECT_EQ(first, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(second, first);

    one.reset();
    announce(false);
    // The ended watcher stays at three calls while the other gets its fourth.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 4u);
}

TEST_F(GioNetworkMonitorTest, AWatcherMayEndSubscriptionsWhileBeingTold) {
    GioNetworkMonitor monitor(G_NETWORK_MONITOR(fake));
    int told = 0;
    // Declared before the first watcher, whose callback ends it, and filled afterwards. The second
    // watcher must then be skipped although the same signal is still being handed round.
    Subscription later;
    auto first = monitor.watch([&](bool) {
        ++told;
        later.reset();
    });
    later = monitor.watch([&](bool) { ADD_FAILURE() << "an ended subscription was told"; });
    announce(false);
    EXPECT_EQ(told, 1);
}

TEST_F(GioNetworkMonitorTest, NothingIsToldOnceTheMonitorIsGone) {
    // Outlives the monitor on purpose: the signal after its end must reach nobody, and ending the
    // subscription that late must do no harm.
    std::optional<Subscription> kept;
    int told = 0;
    {
        GioNetworkMonitor monitor(G_NETWORK_MONITOR(fake));
        kept = monitor.watch([&](bool) { ++told; });
    }
    announce(false);
    kept.reset();
    EXPECT_EQ(told, 0);
}

TEST(GioNetworkMonitorDefaultTest, FollowsTheProcesssDefaultMonitor) {
    GioNetworkMonitor monitor;
    // Compared with GIO's own answer instead of a fixed value, since the machine may be online or
    // offline.
    EXPECT_EQ(monitor.satisfied(),
              static_cast<bool>(g_network_monitor_get_network_available(g_network_monitor_get_default())));
}

} // namespace
