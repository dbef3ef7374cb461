#include "platform/ActivityGuard.hpp"
#include "platform/LogindActivityGuard.hpp"
#include "platform/testing/ScriptedActivityGuard.hpp"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>

#include <future>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace quorin;

namespace {

using Strings = std::vector<std::string>;

TEST(ScriptedActivityGuard, RecordsEachActivityFromBeginToEnd) {
    ScriptedActivityGuard guard;
    Strings seen;
    guard.setHook([&](const std::string& event) {
        seen.push_back(event + " while " + std::to_string(guard.active()));
    });
    {
        auto first = guard.begin("one");
        auto second = guard.begin("two");
        EXPECT_EQ(guard.active(), 2u);
        first.reset();
        EXPECT_EQ(guard.active(), 1u);
    }
    EXPECT_EQ(guard.active(), 0u);
    EXPECT_EQ(guard.events(), (Strings{"begin one", "begin two", "end one", "end two"}));
    EXPECT_EQ(seen,
              (Strings{"begin one while 1", "begin two while 2", "end one while 1", "end two while 0"}));
}

TEST(LogindActivityGuard, WithoutABusActivitiesStillBeginAndEnd) {
    LogindActivityGuard guard("Quorin", "unix:path=/nonexistent/quorin-no-bus");
    for (int i = 0; i < 2; ++i) {
        auto activity = guard.begin("quorin-library-write");
        EXPECT_NE(activity, nullptr);
    }
}

// A stand-in for logind on a private bus: it answers Inhibit with one end of a pipe and
// keeps the other, so the test sees when the caller closes its end.
class FakeLogind {
  public:
    explicit FakeLogind(std::string address) : address(std::move(address)) {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread = std::thread([this, &ready] { run(ready); });
        started.get();
    }
    ~FakeLogind() {
        g_main_context_invoke(
            context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop);
        thread.join();
        for (int fd : heldEnds)
            ::close(fd);
    }

    Strings arguments() {
        std::lock_guard lock(mutex);
        return received;
    }
    // Waits for the caller's end of the n-th inhibitor to be closed; false when it stays open.
    bool closedByCaller(std::size_t n, int waitMs) {
        int fd = -1;
        {
            std::lock_guard lock(mutex);
            if (n >= heldEnds.size()) return false;
            fd = heldEnds[n];
        }
        pollfd item{fd, POLLIN, 0};
        if (::poll(&item, 1, waitMs) <= 0) return false;
        char byte = 0;
        return ::read(fd, &byte, 1) == 0;
    }

  private:
    static constexpr const char* xml = "<node><interface name='org.freedesktop.login1.Manager'>"
                                       "<method name='Inhibit'><arg type='s' direction='in'/>"
                                       "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
                                       "<arg type='s' direction='in'/><arg type='h' direction='out'/>"
                                       "</method></interface></node>";

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* fake = static_cast<FakeLogind*>(self);
        const gchar *what, *who, *why, *mode;
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        {
            std::lock_guard lock(fake->mutex);
            fake->received.push_back(std::string(method) + " " + what + " " + who + " " + why + " " + mode);
            fake->heldEnds.push_back(ends[0]);
        }
        GUnixFDList* list = g_unix_fd_list_new_from_array(&ends[1], 1); // takes the write end
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), list);
        g_object_unref(list);
    }

    void run(std::promise<void>& ready) {
        context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop = g_main_loop_new(context, FALSE);
        auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GDBusConnection* bus =
            g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
        GDBusInterfaceVTable table{onCall, nullptr, nullptr, {}};
        g_dbus_connection_register_object(bus, "/org/freedesktop/login1", info->interfaces[0], &table, this,
                                          nullptr, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.login1", 4u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (owned) g_variant_unref(owned);
        ready.set_value();
        g_main_loop_run(loop);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        g_dbus_node_info_unref(info);
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::string address;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    std::mutex mutex;
    Strings received;
    std::vector<int> heldEnds;
};

class LogindOnPrivateBus : public ::testing::Test {
  protected:
    void SetUp() override {
        bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus);
        address = g_test_dbus_get_bus_address(bus);
    }
    void TearDown() override {
        g_test_dbus_stop(bus);
        g_object_unref(bus);
    }

    GTestDBus* bus = nullptr;
    std::string address;
};

TEST_F(LogindOnPrivateBus, AnActivityHoldsADelayInhibitorOfSleepUntilItEnds) {
    FakeLogind logind(address);
    LogindActivityGuard guard("Quorin", address);

    auto activity = guard.begin("quorin-library-write");
    ASSERT_EQ(logind.arguments(), Strings{"Inhibit sleep Quorin quorin-library-write delay"});
    EXPECT_FALSE(logind.closedByCaller(0, 0));
    activity.reset();
    EXPECT_TRUE(logind.closedByCaller(0, 10'000));

    auto next = guard.begin("again");
    EXPECT_EQ(logind.arguments().size(), 2u);
}

TEST_F(LogindOnPrivateBus, ABusWithoutLogindIsAskedOnceAndThenLeftAlone) {
    LogindActivityGuard guard("Quorin", address);
    auto first = guard.begin("quorin-library-write");
    EXPECT_NE(first, nullptr);

    // logind turning up later is not asked: the guard gave up on this bus.
    FakeLogind logind(address);
    auto second = guard.begin("quorin-library-write");
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(logind.arguments().empty());
}

} // namespace
