// The app lock as the program wires it: session signals and the application's activity engage
// it, the covers follow, and the page's two calls go through the shell router.
#include "shell/lock/AppLock.hpp"

#include "platform/AppActivityState.hpp"
#include "platform/Files.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedOwnerCheck.hpp"
#include "platform/testing/ScriptedSessionEvents.hpp"
#include "tests/shell/ShellCallTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::lock;
using namespace std::chrono_literals;
using json::Json;

namespace {

// Counts the calls besides keeping the current state, so a test can tell covers put up twice from
// covers that simply stayed up.
class RecordingCovers final : public LockCovers {
  public:
    void putUp() override {
        ++puts;
        up = true;
    }
    void takeDown() override {
        ++takes;
        up = false;
    }
    int puts = 0;
    int takes = 0;
    bool up = false;
};

class AppLockTest : public ::testing::Test {
  protected:
    // The lock gets a plain pointer to the covers, which are declared before it and so are
    // destroyed after it.
    AppLockTest() { appLock->useCovers(&covers); }

    // Writes the lock's settings file directly, with the time in seconds. Tests call it before
    // start(), so that the lock is found turned on.
    void turnOn(std::int64_t lockAfter) {
        files::writeAtomic(file, asBytes(Json{{"lock", true}, {"lockAfter", lockAfter}}.dump()));
    }
    // Lifts the start-up lock.
    void unlockNow() {
        // The question reaches the owner check only when the loop runs, so the loop runs once
        // before the answer and once more to let the answer take effect. The reasons are cleared
        // so that later checks see only questions asked after this point.
        appLock->unlock();
        loop.runUntilIdle();
        owner.answer(true);
        loop.runUntilIdle();
        owner.reasons.clear();
    }
    // The two lock calls work with the loop and the lock alone, so the other services stay null.
    ShellServices services() {
        return ShellServices{
            .loop = loop, .library = nullptr, .folderPicker = nullptr, .cloud = nullptr, .appLock = appLock};
    }

    quorin::testing::TempFolder temp;
    std::filesystem::path file = temp.path / "lock.json";
    Defaults defaults{temp.path / "defaults.json"};
    ManualClock clock;
    ManualRunLoop loop{clock};
    ScriptedOwnerCheck owner{loop};
    ScriptedSessionEvents session;
    AppActivityState activity{true};
    RecordingCovers covers;
    // Built from the members above, so it has to stay declared after them.
    std::shared_ptr<AppLock> appLock = std::make_shared<AppLock>(AppLock::Parts{
        .loop = loop,
        .clock = clock,
        .file = file,
        .defaults = defaults,
        .owner = owner,
        .session = session,
        .activity = activity,
    });
};

TEST_F(AppLockTest, SleepAUserSwitchAndTheScreenLockEachCoverAtOnceWithoutAsking) {
    // An hour is far more than this test lets pass, so the covers can only come from the signals.
    turnOn(3600);
    appLock->start();
    unlockNow();
    for (const auto event :
         {SessionEvent::willSleep, SessionEvent::sessionResigned, SessionEvent::screenLocked}) {
        session.emit(event);
        // Gives a question that was merely queued the chance to appear before the check that none
        // was asked.
        loop.runUntilIdle();
        EXPECT_TRUE(appLock->coversUp());
        EXPECT_TRUE(covers.up);
        EXPECT_TRUE(owner.reasons.empty()) << "a signal never shows the dialog by itself";
        unlockNow();
        EXPECT_FALSE(covers.up);
    }
}

TEST_F(AppLockTest, WakingUnlockingTheScreenAndMemoryWarningsCoverNothing) {
    // Even with no waiting time allowed, these events must not engage the lock.
    turnOn(0);
    appLock->start();
    unlockNow();
    for (const auto event :
         {SessionEvent::didWake, SessionEvent::screenUnlocked, SessionEvent::sessionResumed,
          SessionEvent::memoryWarning, SessionEvent::memoryCritical})
        session.emit(event);
    loop.runUntilIdle();
    EXPECT_FALSE(appLock->coversUp());
    // The one time is the lock at start-up.
    EXPECT_EQ(covers.puts, 1);
}

TEST_F(AppLockTest, TheApplicationsInactivityIsMeasuredAgainstTheChosenTime) {
    turnOn(60);
    appLock->start();
    unlockNow();
    activity.setActive(false);
    // The clock moves only while the application is inactive, so the time away is exactly 59
    // seconds, one short of the limit.
    clock.advance(59s);
    activity.setActive(true);
    loop.runUntilIdle();
    EXPECT_FALSE(appLock->coversUp());
    activity.setActive(false);
    // Exactly the limit already counts: 60 seconds away with a limit of 60 engages the lock.
    clock.advance(60s);
    activity.setActive(true);
    loop.runUntilIdle();
    EXPECT_TRUE(appLock->coversUp());
    // Coming back after too long asks by itself, unlike the session signals, which only cover.
    EXPECT_EQ(owner.reasons, std::vector<std::string>{"unlock your notes"});
    owner.answer(true);
    loop.runUntilIdle();
    EXPECT_FALSE(appLock->coversUp());
}

TEST_F(AppLockTest, TheCoversAndTheMenusHearEveryChange) {
    turnOn(0);
    int told = 0;
    // Added before start(), so that the lock at start-up is heard as the first change and the
    // unlocking as the second.
    appLock->coversChanged.push_back([&] { ++told; });
    appLock->start();
    EXPECT_EQ(told, 1);
    unlockNow();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(covers.puts, 1);
    EXPECT_EQ(covers.takes, 1);
    // Covers given later go up at once while the lock is engaged.
    session.emit(SessionEvent::willSleep);
    RecordingCovers later;
    appLock->useCovers(&later);
    // The loop has not run since the signal, so both the locking and the new covers going up must
    // happen within the calls themselves.
    EXPECT_TRUE(later.up);
}

TEST_F(AppLockTest, AnEarlierDefaultIsMigratedWhenThePolicyIsFirstMade) {
    defaults.set("quorin.lock", Json{{"lock", true}, {"lockAfter", 120}});
    // This first call makes the policy and with it the move from the defaults. The stored 120
    // seconds comes out as 60, while the time of 900 set in the next test is kept as given.
    EXPECT_EQ(appLock->lockState(), (Json{{"lock", true}, {"lockAfter", 60}, {"method", "touchID"}}));
    // The old value is removed once it has been taken over, so it cannot be migrated a second
    // time.
    EXPECT_FALSE(defaults.value("quorin.lock").has_value());
    EXPECT_TRUE(appLock->coversUp());
}

TEST_F(AppLockTest, ThePagesCallsAnswerTheStateAndTheRefusalsAsBridgeErrors) {
    using quorin::testing::runShellCall;
    using quorin::testing::shellCallFailure;
    EXPECT_EQ(runShellCall(loop, services(), "lockGet", Json::object()),
              (Json{{"lock", false}, {"lockAfter", 0}, {"method", "touchID"}}));
    // A null lock counts as not given: only the time changes and no confirmation is needed.
    EXPECT_EQ(runShellCall(loop, services(), "lockSet", {{"lockAfter", 900}, {"lock", nullptr}}),
              (Json{{"lock", false}, {"lockAfter", 900}, {"method", "touchID"}}));
    EXPECT_EQ(shellCallFailure(loop, services(), "lockSet", {{"lockAfter", "soon"}}),
              BridgeError("invalid_argument", "lockAfter is a number of seconds."));
    // The number 1 is not taken for true; the type has to be right.
    EXPECT_EQ(shellCallFailure(loop, services(), "lockSet", {{"lock", 1}}),
              BridgeError("invalid_argument", "lock is true or false."));
    // With no way to check the owner, turning the lock on is refused. The state then reports the
    // method as "none" but keeps the 900 seconds set before.
    owner.available = false;
    EXPECT_EQ(shellCallFailure(loop, services(), "lockSet", {{"lock", true}}).code, "unavailable");
    EXPECT_EQ(runShellCall(loop, services(), "lockGet", Json::object()),
              (Json{{"lock", false}, {"lockAfter", 900}, {"method", "none"}}));
}

TEST_F(AppLockTest, ACancelledConfirmationFailsTheCallAndChangesNothing) {
    // The call is started by hand here because it has to pause in the middle, waiting for the
    // owner's answer, while the test goes on.
    ShellRouter router(BridgeContext{}, services());
    quorin::testing::Outcome<Json> outcome;
    spawn(loop, quorin::testing::capture(router.handle("lockSet", {{"lock", true}}), outcome));
    loop.runUntilIdle();
    ASSERT_EQ(owner.reasons, std::vector<std::string>{"turn on the Quorin lock"});
    owner.answer(false);
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    // Must be a fatal check: rethrowing an empty exception pointer is undefined.
    ASSERT_TRUE(outcome.error);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const BridgeError& error) {
        EXPECT_EQ(error.code, "cancelled");
    }
    // The settings file does not exist before the call, so its absence shows that the refused
    // change was never written.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
