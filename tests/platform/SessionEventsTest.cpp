/*
 * Checks how DBusSessionEvents turns D-Bus signals and memory warnings into one stream of
 * SessionEvent values, plus the scripted source that tests can drive by hand. Fakes of logind and
 * the screensaver send signals over two private buses; the source picks them up on the main
 * context and tells the fixture's listener, which appends to heard. Bus signals arrive only while
 * that context is iterated, so tests wait with hears() for an event, and drain the fakes and
 * settle() before claiming that none came. start() must have returned before a fake sends
 * anything, or the signal could go by unheard.
 */
#include "platform/DBusSessionEvents.hpp"
#include "platform/testing/ScriptedSessionEvents.hpp"
#include "tests/support/FakeLogind.hpp"
#include "tests/support/FakeScreenSaver.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;

// A memory monitor whose warnings the test sends itself.
struct FakeMemoryMonitor {
    // GObject casts between the instance and its parent type, so the parent has to be the first
    // member, here and in the class struct.
    GObject parent;
};
struct FakeMemoryMonitorClass {
    GObjectClass parent;
};

// G_DEFINE_TYPE_WITH_CODE below refers to these functions by name, so they must exist even when
// there is nothing to set up.
static void fake_memory_monitor_init(FakeMemoryMonitor*) {}
static void fake_memory_monitor_class_init(FakeMemoryMonitorClass*) {}
static void fake_memory_monitor_monitor_init(GMemoryMonitorInterface*) {}
static void fake_memory_monitor_initable_init(GInitableIface* iface) {
    iface->init = [](GInitable*, GCancellable*, GError**) -> gboolean { return TRUE; };
}
// GLib lets a type take on GMemoryMonitor only if it already implements GInitable, so the two
// interfaces have to be added in this order.
G_DEFINE_TYPE_WITH_CODE(FakeMemoryMonitor, fake_memory_monitor, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_INITABLE, fake_memory_monitor_initable_init)
                            G_IMPLEMENT_INTERFACE(G_TYPE_MEMORY_MONITOR, fake_memory_monitor_monitor_init))

namespace {

using Events = std::vector<SessionEvent>;

std::vector<std::string> debugLines(const LogCapture& capture) {
    std::vector<std::string> lines;
    for (const auto& entry : capture.entries())
        if (entry.category == "session") {
            // Checked here so that a test reading the session lines also proves that each of them
            // is only a debug entry.
            EXPECT_EQ(entry.level, LogLevel::debug) << entry.message;
            lines.push_back(entry.message);
        }
    return lines;
}

bool said(const LogCapture& capture, const std::string& line) {
    return capture.count(line) > 0;
}

TEST(ScriptedSessionEvents, TellsEachSubscriberUntilItsSubscriptionEnds) {
    ScriptedSessionEvents events;
    Events first, second;
    auto one = events.subscribe([&](SessionEvent event) { first.push_back(event); });
    auto two = events.subscribe([&](SessionEvent event) { second.push_back(event); });
    events.emit(SessionEvent::screenLocked);
    one.reset();
    events.emit(SessionEvent::memoryWarning);
    EXPECT_EQ(first, Events{SessionEvent::screenLocked});
    EXPECT_EQ(second, (Events{SessionEvent::screenLocked, SessionEvent::memoryWarning}));
    EXPECT_EQ(events.subscriberCount(), 1u);
}

// Two buses of the test's own stand for the system and session buses.
class SessionEventsOnPrivateBuses : public ::testing::Test {
  protected:
    SessionEventsOnPrivateBuses() : system(systemBus.connect()), session(sessionBus.connect()) {}
    ~SessionEventsOnPrivateBuses() override {
        // The source goes first and what is already waiting on the main context runs, while the
        // connections and the monitor still exist.
        events.reset();
        iterateReady();
        g_object_unref(memory);
        g_object_unref(system);
        g_object_unref(session);
    }

    DBusSessionEvents::Options options(std::optional<std::string> sessionId = "c2") const {
        DBusSessionEvents::Options made;
        made.systemBus = system;
        made.sessionBus = session;
        made.memoryMonitor = G_MEMORY_MONITOR(memory);
        made.sessionId = std::move(sessionId);
        made.pid = pid;
        return made;
    }

    // Starts listening, and returns once the buses route the signals asked for.
    void start(const DBusSessionEvents::Options& chosen, bool followsSession = true) {
        // One test starts several sources with the same log, so a new line is told from earlier
        // ones by the count and not by its mere presence.
        const auto following = log.count(followingLine);
        events = std::make_unique<DBusSessionEvents>(chosen);
        subscription = events->subscribe([this](SessionEvent event) { heard.push_back(event); });
        if (followsSession) {
            ASSERT_TRUE(iterateUntil([&] { return log.count(followingLine) > following; }));
        }
        settle();
    }

    // Runs what the buses have delivered so far.
    void settle() {
        flush(system);
        flush(session);
        iterateReady();
    }

    // Waits for at least count events, so a test that must rule out extra ones compares heard
    // afterwards.
    bool hears(std::size_t count) {
        return iterateUntil([&] { return heard.size() >= count; });
    }

    void warn(GMemoryMonitorWarningLevel level) {
        // Emission calls the handlers before it returns, so the event is in heard at once and
        // needs no hears().
        g_signal_emit_by_name(memory, "low-memory-warning", level);
    }

    static constexpr const char* followingLine =
        "following the login session /org/freedesktop/login1/session/c2";
    // Made up, so that the GetSessionByPID call expected of logind doesn't depend on the process
    // running the test.
    const pid_t pid = 4242;
    LogCapture log;
    // Both buses are declared before the connections, whose initialisers in the constructor call
    // connect() on them.
    PrivateBus systemBus;
    PrivateBus sessionBus;
    GDBusConnection* system;
    GDBusConnection* session;
    GObject* memory = G_OBJECT(g_object_new(fake_memory_monitor_get_type(), nullptr));
    std::unique_ptr<DBusSessionEvents> events;
    // The destructor resets events before this member goes, so a subscription has to cope with
    // outliving its source.
    Subscription subscription;
    Events heard;
};

TEST_F(SessionEventsOnPrivateBuses, EachSignalOfTheSessionReachesTheListener) {
    FakeLogind logind(systemBus.address(), {});
    FakeScreenSaver screenSaver(sessionBus.address(), "org.freedesktop.ScreenSaver");
    start(options());

    struct Step {
        const char* what;
        std::function<void()> act;
        SessionEvent told;
    };
    // The order matters: a lock is told only on a screen not yet locked, so logind's unlock has to
    // come before the screensaver's lock.
    const std::vector<Step> steps{
        {"sleep", [&] { logind.prepareForSleep(true); }, SessionEvent::willSleep},
        {"wake", [&] { logind.prepareForSleep(false); }, SessionEvent::didWake},
        {"logind lock", [&] { logind.lock(); }, SessionEvent::screenLocked},
        {"logind unlock", [&] { logind.unlock(); }, SessionEvent::screenUnlocked},
        {"another user", [&] { logind.setActive(false); }, SessionEvent::sessionResigned},
        {"back", [&] { logind.setActive(true); }, SessionEvent::sessionResumed},
        {"screensaver on", [&] { screenSaver.setActive(true); }, SessionEvent::screenLocked},
        {"screensaver off", [&] { screenSaver.setActive(false); }, SessionEvent::screenUnlocked},
        {"low memory", [&] { warn(G_MEMORY_MONITOR_WARNING_LEVEL_LOW); }, SessionEvent::memoryWarning},
        {"medium memory", [&] { warn(G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM); }, SessionEvent::memoryWarning},
        {"critical memory", [&] { warn(G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL); },
         SessionEvent::memoryCritical},
    };
    for (const auto& step : steps) {
        const auto before = heard.size();
        step.act();
        ASSERT_TRUE(hears(before + 1)) << step.what;
        EXPECT_EQ(heard.back(), step.told) << step.what;
    }
    // Catches an event told twice: eleven steps must leave exactly eleven entries.
    EXPECT_EQ(heard.size(), steps.size());
}

TEST_F(SessionEventsOnPrivateBuses, TheSessionIsFoundByItsIdThenByTheProcessThenAsAuto) {
    const std::string byPid = "GetSessionByPID " + std::to_string(pid);
    struct Case {
        const char* what;
        const char* sessionId;
        FakeLogind::Finds finds;
        std::vector<std::string> calls;
    };
    // Each case ends in the session that start() waits for, whichever way it was found. The second
    // asks for c9, which this logind doesn't know, and then falls back to GetSessionByPID 4242;
    // the last has no id, gets nothing by process and ends with GetSession auto.
    const std::vector<Case> cases{
        {"by id", "c2", {"c2", 0, true}, {"GetSession c2"}},
        {"unknown id, by process", "c9", {"c2", pid, true}, {"GetSession c9", byPid}},
        {"no id, by process", nullptr, {"c2", pid, true}, {byPid}},
        {"unknown process, auto", nullptr, {"", 0, true}, {byPid, "GetSession auto"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        FakeLogind logind(systemBus.address(), each.finds);
        heard.clear();
        start(options(each.sessionId ? std::optional<std::string>(each.sessionId) : std::nullopt));
        EXPECT_EQ(logind.calls(), each.calls);
        logind.lock();
        ASSERT_TRUE(hears(1));
        EXPECT_EQ(heard, Events{SessionEvent::screenLocked});
        // Dropped before this round's logind, so the source doesn't see that logind leave the bus
        // and the next round begins without an old source.
        events.reset();
    }
}

TEST_F(SessionEventsOnPrivateBuses, ASessionLogindDoesNotKnowIsNotFollowedAndSaysSoOnce) {
    FakeLogind logind(systemBus.address(), {"", 0, false});
    FakeScreenSaver screenSaver(sessionBus.address(), "org.gnome.ScreenSaver");
    const std::string noSession = "logind knows no session of this process: no lock or user-switch events";
    // With no session to follow, its log line never comes, so start() is told not to wait for it.
    start(options(std::nullopt), false);
    ASSERT_TRUE(iterateUntil([&] { return said(log, noSession); }));
    EXPECT_EQ(logind.calls(),
              (std::vector<std::string>{"GetSessionByPID " + std::to_string(pid), "GetSession auto"}));

    logind.lock();
    // An empty list proves something only once the lock signal has had its chance to arrive.
    logind.drain();
    settle();
    EXPECT_TRUE(heard.empty());

    // Screensaver and sleep signals don't depend on a known session, so they still get through.
    screenSaver.setActive(true);
    ASSERT_TRUE(hears(1));
    logind.prepareForSleep(true);
    ASSERT_TRUE(hears(2));
    EXPECT_EQ(heard, (Events{SessionEvent::screenLocked, SessionEvent::willSleep}));
    EXPECT_EQ(debugLines(log), std::vector<std::string>{noSession});
}

TEST_F(SessionEventsOnPrivateBuses, AbsentServicesStaySilentWithOneDebugLineEach) {
    const std::string noLogind = "logind is not on the system bus: no sleep, lock or user-switch events";
    const std::string noScreenSaver = "no screensaver on the session bus: no screensaver events";
    start(options(), false);
    ASSERT_TRUE(iterateUntil([&] { return said(log, noLogind) && said(log, noScreenSaver); }));
    iterateReady();
    auto lines = debugLines(log);
    // The two buses answer in no fixed order, so the lines are sorted before comparing.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{noLogind, noScreenSaver}));

    warn(G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL);
    EXPECT_EQ(heard, Events{SessionEvent::memoryCritical});
}

TEST_F(SessionEventsOnPrivateBuses, WithoutBusesOnlyMemoryIsHeard) {
    auto chosen = options();
    chosen.systemBus = nullptr;
    chosen.sessionBus = nullptr;
    // Built without start() and checked without iterating the main context: both lines must be
    // logged by the time the source is made and subscribed to.
    events = std::make_unique<DBusSessionEvents>(chosen);
    auto listening = events->subscribe([this](SessionEvent event) { heard.push_back(event); });
    warn(G_MEMORY_MONITOR_WARNING_LEVEL_LOW);
    EXPECT_EQ(heard, Events{SessionEvent::memoryWarning});
    auto lines = debugLines(log);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"no session bus: no screensaver events",
                                               "no system bus: no sleep, lock or user-switch events"}));
}

TEST_F(SessionEventsOnPrivateBuses, ALockedScreenIsToldOnceWhoeverReportsIt) {
    FakeLogind logind(systemBus.address(), {});
    FakeScreenSaver freedesktop(sessionBus.address(), "org.freedesktop.ScreenSaver");
    FakeScreenSaver gnome(sessionBus.address(), "org.gnome.ScreenSaver");
    start(options());

    auto delivered = [&] {
        logind.drain();
        freedesktop.drain();
        gnome.drain();
        settle();
    };
    // Three reports of a lock count as one, and so do three of the unlock.
    logind.lock();
    freedesktop.setActive(true);
    gnome.setActive(true);
    delivered();
    EXPECT_EQ(heard, Events{SessionEvent::screenLocked});
    gnome.setActive(false);
    freedesktop.setActive(false);
    logind.unlock();
    delivered();
    EXPECT_EQ(heard, (Events{SessionEvent::screenLocked, SessionEvent::screenUnlocked}));
    // Repeats are held back only while the state stays the same; a lock after an unlock is told
    // again.
    logind.lock();
    ASSERT_TRUE(hears(3));
    EXPECT_EQ(heard.back(), SessionEvent::screenLocked);
}

TEST_F(SessionEventsOnPrivateBuses, SignalsFromImpostorsOrOfTheWrongShapeAreIgnored) {
    FakeLogind logind(systemBus.address(), {});
    FakeScreenSaver screenSaver(sessionBus.address(), "org.freedesktop.ScreenSaver");
    FakeScreenSaver impostor(sessionBus.address(), "org.freedesktop.ScreenSaver", false);
    start(options());

    impostor.setActive(true);
    // One string and then no argument at all, where the screensaver's signal carries a boolean.
    screenSaver.send(g_variant_new("(s)", "true"));
    screenSaver.send(nullptr);
    logind.sendFromSession("org.freedesktop.DBus.Properties", "PropertiesChanged",
                           g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", nullptr, nullptr));
    // Active arrives as text instead of a boolean. g_variant_new() below consumes the builder, so
    // it needs no clearing.
    GVariantBuilder wrong;
    g_variant_builder_init(&wrong, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&wrong, "{sv}", "Active", g_variant_new_string("no"));
    logind.sendFromSession("org.freedesktop.DBus.Properties", "PropertiesChanged",
                           g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &wrong, nullptr));
    impostor.drain();
    screenSaver.drain();
    logind.drain();
    settle();
    EXPECT_TRUE(heard.empty());

    // Genuine signals still get through, which shows that the silence above wasn't a dead
    // listener.
    screenSaver.setActive(true);
    ASSERT_TRUE(hears(1));
    logind.setActive(false);
    ASSERT_TRUE(hears(2));
    EXPECT_EQ(heard, (Events{SessionEvent::screenLocked, SessionEvent::sessionResigned}));
}

TEST_F(SessionEventsOnPrivateBuses, ADroppedSubscriptionHearsNothing) {
    FakeLogind logind(systemBus.address(), {});
    start(options());
    Events dropped;
    auto other = events->subscribe([&](SessionEvent event) { dropped.push_back(event); });
    other.reset();
    logind.prepareForSleep(true);
    ASSERT_TRUE(hears(1));
    warn(G_MEMORY_MONITOR_WARNING_LEVEL_LOW);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(heard, (Events{SessionEvent::willSleep, SessionEvent::memoryWarning}));
}

TEST_F(SessionEventsOnPrivateBuses, SignalsAfterTheSourceIsGoneReachNobody) {
    FakeLogind logind(systemBus.address(), {});
    FakeScreenSaver screenSaver(sessionBus.address(), "org.freedesktop.ScreenSaver");
    start(options());

    events.reset();
    logind.lock();
    screenSaver.setActive(false);
    logind.prepareForSleep(true);
    // The monitor outlives the source, so a handler left connected to it would run here on a
    // destroyed object.
    warn(G_MEMORY_MONITOR_WARNING_LEVEL_LOW);
    logind.drain();
    screenSaver.drain();
    settle();
    EXPECT_TRUE(heard.empty());
}

} // namespace
