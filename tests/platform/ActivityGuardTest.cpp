#include "platform/ActivityGuard.hpp"
#include "platform/LogindActivityGuard.hpp"
#include "platform/testing/ScriptedActivityGuard.hpp"
#include "tests/support/BusService.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>

#include <mutex>
#include <poll.h>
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

// A stand-in for logind's inhibitors: it answers Inhibit with one end of a pipe and keeps the
// other, so the test sees when the caller closes its end.
class FakeInhibitor {
  public:
    explicit FakeInhibitor(const std::string& address) : service(address) {
        service.serve("/org/freedesktop/login1", xml,
                      [this](const std::string& method, GVariant* parameters,
                             GDBusMethodInvocation* invocation) { inhibit(method, parameters, invocation); });
        service.own("org.freedesktop.login1");
    }
    ~FakeInhibitor() {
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

    void inhibit(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
        const gchar *what, *who, *why, *mode;
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        {
            std::lock_guard lock(mutex);
            received.push_back(method + " " + what + " " + who + " " + why + " " + mode);
            heldEnds.push_back(ends[0]);
        }
        GUnixFDList* list = g_unix_fd_list_new_from_array(&ends[1], 1); // takes the write end
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), list);
        g_object_unref(list);
    }

    std::mutex mutex;
    Strings received;
    std::vector<int> heldEnds;
    // Last, so it stops serving before the members its handler uses go.
    quorin::testing::BusService service;
};

class LogindOnPrivateBus : public ::testing::Test {
  protected:
    quorin::testing::PrivateBus bus;
    const std::string address = bus.address();
};

TEST_F(LogindOnPrivateBus, AnActivityHoldsADelayInhibitorOfSleepUntilItEnds) {
    FakeInhibitor logind(address);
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
    FakeInhibitor logind(address);
    auto second = guard.begin("quorin-library-write");
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(logind.arguments().empty());
}

} // namespace
