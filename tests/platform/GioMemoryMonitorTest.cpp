#include "platform/GioMemoryMonitor.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScriptedPressureTriggers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace quorin;
using namespace quorin::testing;

// A memory monitor whose warnings the test sends itself, standing for GLib's D-Bus one.
struct ScriptedMemoryMonitor {
    // Has to come first, since GObject casts the instance pointer to GObject and back.
    GObject parent;
};
struct ScriptedMemoryMonitorClass {
    GObjectClass parent;
};

static void scripted_memory_monitor_init(ScriptedMemoryMonitor*) {}
static void scripted_memory_monitor_class_init(ScriptedMemoryMonitorClass*) {}
static void scripted_memory_monitor_monitor_init(GMemoryMonitorInterface*) {}
// GMemoryMonitor requires its implementers to be GInitable as well. Returning TRUE reports that
// the initialisation succeeded.
static void scripted_memory_monitor_initable_init(GInitableIface* iface) {
    iface->init = [](GInitable*, GCancellable*, GError**) -> gboolean { return TRUE; };
}
// GInitable is added first because GObject refuses an interface whose prerequisite the type does
// not have yet. The macro finds the init functions above by their names and generates
// scripted_memory_monitor_get_type.
G_DEFINE_TYPE_WITH_CODE(ScriptedMemoryMonitor, scripted_memory_monitor, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_INITABLE, scripted_memory_monitor_initable_init)
                            G_IMPLEMENT_INTERFACE(G_TYPE_MEMORY_MONITOR,
                                                  scripted_memory_monitor_monitor_init))

namespace {

TEST(GioMemoryMonitor, OnlyTheCriticalLevelIsCritical) {
    const struct {
        GMemoryMonitorWarningLevel level;
        bool critical;
    } cases[] = {
        {G_MEMORY_MONITOR_WARNING_LEVEL_LOW, false},
        {G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM, false},
        {G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL, true},
    };
    for (const auto& row : cases)
        EXPECT_EQ(isCriticalMemoryLevel(row.level), row.critical) << int(row.level);
}

// GLib's monitor over a system bus of the test's own, on which the low-memory-monitor daemon
// comes and goes, with pressure triggers the test fires.
class MemoryStandInTest : public ::testing::Test {
  protected:
    // The watcher goes first, while the monitor and the bus connection it was given still exist.
    // Then the name is given up, if one is owned, before its connection is released.
    ~MemoryStandInTest() override {
        watcher.reset();
        if (daemonName) g_bus_unown_name(daemonName);
        g_object_unref(monitor);
        g_object_unref(daemon);
        g_object_unref(system);
    }

    GioMemoryMonitor::Options options(bool needsDaemon = true) {
        return {.monitor = G_MEMORY_MONITOR(monitor),
                .needsDaemon = needsDaemon,
                .systemBus = system,
                .standIn = [this](GioMemoryMonitor::Warned warned) {
                    ++standInsMade;
                    // Wraps the monitor's own callback: the trigger that was heard, "full" for a
                    // critical warning and "some" otherwise, is consumed before the warning goes
                    // on.
                    auto consumed = [this, warned = std::move(warned)](bool critical) {
                        triggers.consume(critical ? "full" : "some");
                        warned(critical);
                    };
                    return std::make_unique<PsiMemoryPressure>(loop, std::move(consumed), triggers.source());
                }};
    }
    void start(GioMemoryMonitor::Options chosen) {
        watcher = std::make_unique<GioMemoryMonitor>([this](bool critical) { heard.push_back(critical); },
                                                     std::move(chosen));
    }
    // Owning a name is asynchronous, so this waits for the acquired callback. When it returns, the
    // bus already counts the daemon as running.
    void startDaemon() {
        bool owned = false;
        daemonName = g_bus_own_name_on_connection(
            daemon, "org.freedesktop.LowMemoryMonitor", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer data) { *static_cast<bool*>(data) = true; }, nullptr,
            &owned, nullptr);
        ASSERT_TRUE(iterateUntil([&] { return owned; }));
    }
    // Answers once the bus has answered what the monitor asked of it before.
    void roundTrip() {
        // The call goes out on system, the connection the watcher uses, because the bus keeps
        // messages in order per connection. Once GetId is answered, the answers to earlier
        // questions have arrived too, and iterateReady lets their callbacks run.
        bool answered = false;
        g_dbus_connection_call(
            system, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr,
            nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                // A failed call gives null and still counts as an answer, so the wait ends either
                // way. A reply belongs to the caller and is released here.
                if (GVariant* reply =
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr))
                    g_variant_unref(reply);
                *static_cast<bool*>(data) = true;
            },
            &answered);
        ASSERT_TRUE(iterateUntil([&] { return answered; }));
        iterateReady();
    }
    void warn(GMemoryMonitorWarningLevel level) {
        g_signal_emit_by_name(monitor, "low-memory-warning", level);
    }

    ManualRunLoop loop;
    // Declared before the two connections, whose initialisers call it.
    PrivateBus bus;
    GDBusConnection* system = bus.connect();
    GDBusConnection* daemon = bus.connect();
    guint daemonName = 0;
    GObject* monitor = G_OBJECT(g_object_new(scripted_memory_monitor_get_type(), nullptr));
    ScriptedPressureTriggers triggers;
    int standInsMade = 0;
    std::vector<bool> heard;
    std::unique_ptr<GioMemoryMonitor> watcher;
};

TEST_F(MemoryStandInTest, WithoutTheDaemonThePressureTriggersWarn) {
    start(options());
    ASSERT_TRUE(iterateUntil([&] { return watcher->usesStandIn(); }));
    ASSERT_TRUE(triggers.fire("some"));
    // Waiting for this warning before firing the next trigger fixes the order in heard.
    ASSERT_TRUE(iterateUntil([&] { return heard.size() == 1; }));
    ASSERT_TRUE(triggers.fire("full"));
    ASSERT_TRUE(iterateUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(MemoryStandInTest, TheDaemonArrivingEndsTheStandInAndItsWarningsCome) {
    start(options());
    ASSERT_TRUE(iterateUntil([&] { return watcher->usesStandIn(); }));
    startDaemon();
    ASSERT_TRUE(iterateUntil([&] { return !watcher->usesStandIn(); }));
    EXPECT_FALSE(triggers.isOpen("some"));
    warn(G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM);
    warn(G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    // Zeroed here so that the destructor does not give up the same name again.
    g_bus_unown_name(std::exchange(daemonName, 0));
    ASSERT_TRUE(iterateUntil([&] { return watcher->usesStandIn(); }));
    // One was made before the daemon came and another after it left; the first is not taken up
    // again.
    EXPECT_EQ(standInsMade, 2);
}

TEST_F(MemoryStandInTest, WithTheDaemonRunningOrAMonitorOfItsOwnNoTriggerIsSet) {
    startDaemon();
    start(options());
    // Without this, a false below could just mean that the bus had not answered yet.
    roundTrip();
    EXPECT_FALSE(watcher->usesStandIn());
    watcher.reset();

    // Now the monitor is said to need no daemon. standInsMade covers both watchers, so 0 below
    // speaks for the two of them.
    start(options(false));
    iterateReady();
    EXPECT_FALSE(watcher->usesStandIn());
    EXPECT_EQ(standInsMade, 0);
}

TEST_F(MemoryStandInTest, WithoutAMonitorOrASystemBusTheTriggersStandInAtOnce) {
    auto chosen = options();
    chosen.monitor = nullptr;
    start(chosen);
    EXPECT_TRUE(watcher->usesStandIn());
    watcher.reset();

    chosen = options();
    chosen.systemBus = nullptr;
    start(chosen);
    EXPECT_TRUE(watcher->usesStandIn());
    EXPECT_EQ(standInsMade, 2);
}

} // namespace
