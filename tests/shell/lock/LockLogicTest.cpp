// The lock's policy on a manual clock and loop, with an owner confirmation the test answers.
#include "shell/lock/LockLogic.hpp"

#include "platform/Files.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedOwnerCheck.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::lock;
using namespace std::chrono_literals;
using json::Json;

namespace {

// Fixture that runs the lock without real time or a real dialog: time moves when a test calls
// clock.advance, queued work runs in loop.runUntilIdle, and a confirmation stays open until the
// test answers it through owner. The usual order is therefore to act, run the loop, answer, then
// run the loop again before checking.
class LockLogicTest : public ::testing::Test {
  protected:
    // The callbacks capture the fixture, so the returned logic must not outlive it; each test
    // holds it in a local. Availability is asked through a callback rather than passed as a value,
    // so a test can change owner.available after the logic is built.
    std::unique_ptr<LockLogic> make() {
        return std::make_unique<LockLogic>(LockLogic::Deps{
            .loop = loop,
            .clock = clock,
            .file = file,
            .canPrompt = [this] { return owner.canPrompt(); },
            .prompt = [this](std::string reason) { return owner.confirm(std::move(reason)); },
            .show = [this] { ++shows; },
            .hide = [this] { ++hides; },
        });
    }
    // The text has to be on disk before the logic is built, because the start-up state comes from
    // the file: a saved lock covers the windows during construction.
    std::unique_ptr<LockLogic> makeWith(std::string_view text) {
        files::writeAtomic(file, asBytes(text));
        return make();
    }

    // Starts the change; the test answers any confirmation it asks for. The outcome lives in the
    // fixture while its task runs.
    const quorin::testing::Outcome<Json>& start(LockLogic& logic, std::optional<Json> lock,
                                                std::optional<Json> lockAfter) {
        // Each outcome has its own heap allocation, so the references held by a running task and
        // by the test stay valid when a later start() makes the vector grow.
        outcomes.push_back(std::make_unique<quorin::testing::Outcome<Json>>());
        auto& outcome = *outcomes.back();
        spawn(loop, quorin::testing::capture(logic.update(std::move(lock), std::move(lockAfter)), outcome));
        // Runs until the change has finished or is waiting for the owner. In the second case the
        // returned outcome is not done yet, and the test has to answer and run the loop again.
        loop.runUntilIdle();
        return outcome;
    }
    const quorin::testing::Outcome<Json>& last() const { return *outcomes.back(); }

    // The refusal of a change that asks nothing.
    static LockError refusal(const quorin::testing::Outcome<Json>& outcome) {
        EXPECT_TRUE(outcome.done);
        try {
            // Rethrowing is the way to get the typed error back out of the stored exception
            // pointer. Without a stored error control falls through to the failure below, and an
            // exception of another type leaves this function and fails the test.
            if (outcome.error) std::rethrow_exception(outcome.error);
        } catch (const LockError& error) {
            return error;
        }
        ADD_FAILURE() << "the change was not refused";
        // An empty error lets the caller's comparisons fail normally after the failure has been
        // recorded.
        return LockError("", "");
    }

    // A missing file reads as "(none)", so one comparison can prove that nothing was saved.
    std::string fileText() const {
        return std::filesystem::exists(file) ? toString(files::readAll(file)) : std::string("(none)");
    }

    // Members are built in the order they are declared, and later ones use earlier ones: file
    // needs temp, loop needs clock, owner needs loop. Reordering them would hand out unbuilt
    // objects.
    quorin::testing::TempFolder temp;
    std::filesystem::path file = temp.path / "lock.json";
    ManualClock clock;
    ManualRunLoop loop{clock};
    ScriptedOwnerCheck owner{loop};
    int shows = 0;
    int hides = 0;

    std::vector<std::unique_ptr<quorin::testing::Outcome<Json>>> outcomes;
};

TEST_F(LockLogicTest, AProgramStartedWithTheLockOnStartsCovered) {
    const auto logic = makeWith(R"({"lock":true,"lockAfter":300})");
    EXPECT_TRUE(logic->locked());
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(owner.reasons.empty()) << "starting covered asks nothing by itself";
    EXPECT_EQ(logic->state(), (Json{{"lock", true}, {"lockAfter", 300}, {"method", "touchID"}}));

    // The string "true" is not the JSON boolean, so this lock is off. The count stays at the 1
    // left by the first logic, since the second never calls show.
    const auto off = makeWith(R"({"lock":"true","lockAfter":300})");
    EXPECT_FALSE(off->locked());
    EXPECT_EQ(shows, 1);
}

TEST_F(LockLogicTest, WithoutAWayToConfirmThePageSeesTheLockOffAndCannotTurnItOn) {
    owner.available = false;
    const auto logic = makeWith(R"({"lock":true,"lockAfter":60})");
    // The state hides the saved lock while nobody can confirm: the file says true, the page is
    // told false with method "none". The delay of 60 is still reported as saved.
    EXPECT_EQ(logic->state(), (Json{{"lock", false}, {"lockAfter", 60}, {"method", "none"}}));
    const auto turnedOff = [&] {
        // A JSON null for lockAfter counts as not given, so this asks only for the lock to go off.
        // It fails because the owner cannot confirm, not because of the argument, and the file
        // keeps its text.
        start(*logic, false, nullptr);
        return refusal(last());
    }();
    EXPECT_EQ(turnedOff.code, "unavailable");
    EXPECT_TRUE(owner.reasons.empty());
    EXPECT_EQ(fileText(), R"({"lock":true,"lockAfter":60})");
}

TEST_F(LockLogicTest, ABadOptionIsRefusedBeforeAnythingIsAskedOrChanged) {
    const auto logic = make();
    struct Case {
        std::optional<Json> lock;
        std::optional<Json> lockAfter;
        std::string message;
    };
    // Both options are checked before either is used. A valid lock beside the delay "300" raises
    // no question, and a valid delay of 60 beside the lock "true" is not saved. The number 1 is
    // refused here, although the settings file accepts it as on.
    const std::vector<Case> cases{
        {std::nullopt, -1, "lockAfter is a number of seconds."},
        {std::nullopt, true, "lockAfter is a number of seconds."},
        {std::nullopt, "300", "lockAfter is a number of seconds."},
        {true, "300", "lockAfter is a number of seconds."},
        {1, std::nullopt, "lock is true or false."},
        {"true", 60, "lock is true or false."},
    };
    for (const auto& c : cases) {
        start(*logic, c.lock, c.lockAfter);
        const auto error = refusal(last());
        EXPECT_EQ(error.code, "invalid_argument");
        EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_TRUE(owner.reasons.empty());
    EXPECT_EQ(fileText(), "(none)");
    EXPECT_EQ(logic->settings(), LockSettings{});
}

TEST_F(LockLogicTest, ChangingOnlyTheDelayOrRepeatingTheLockSavesWithoutAsking) {
    const auto logic = make();
    // A delay snaps down to a step before it is saved, so 299.9 becomes 60. The save also writes
    // the lock's current value, false, although only the delay was given.
    start(*logic, std::nullopt, 299.9);
    ASSERT_TRUE(last().value);
    EXPECT_EQ(*last().value, (Json{{"lock", false}, {"lockAfter", 60}, {"method", "touchID"}}));
    EXPECT_EQ(fileText(), R"({"lock":false,"lockAfter":60})");
    // The lock is already off, so asking for off changes nothing that needs the owner. The next
    // call passes null as the lock, which leaves it alone, and 86400 is cut to the largest step,
    // 3600.
    start(*logic, false, nullptr);
    start(*logic, nullptr, 86400);
    EXPECT_EQ(fileText(), R"({"lock":false,"lockAfter":3600})");
    EXPECT_TRUE(owner.reasons.empty());
}

TEST_F(LockLogicTest, TurningTheLockOnOrOffNeedsTheOwner) {
    const auto logic = make();
    start(*logic, true, 300);
    // The change is suspended at the confirmation: it has neither a value nor an error, and
    // nothing is saved until the owner answers.
    EXPECT_FALSE(last().done);
    EXPECT_EQ(owner.reasons, std::vector<std::string>{"turn on the Quorin lock"});
    owner.answer(false);
    loop.runUntilIdle();
    const auto cancelled = refusal(last());
    EXPECT_EQ(cancelled.code, "cancelled");
    // A refusal drops the whole change, so the delay of 300 given with it is not saved either.
    EXPECT_EQ(fileText(), "(none)");
    EXPECT_FALSE(logic->settings().lock);

    start(*logic, true, 300);
    owner.answer(true);
    loop.runUntilIdle();
    ASSERT_TRUE(last().value);
    EXPECT_EQ(*last().value, (Json{{"lock", true}, {"lockAfter", 300}, {"method", "touchID"}}));
    EXPECT_EQ(fileText(), R"({"lock":true,"lockAfter":300})");
    EXPECT_FALSE(logic->locked()) << "changing the setting never engages the lock";

    // Turning the lock off also asks. The null delay leaves the 300 from the previous change in
    // place, as the saved text shows.
    start(*logic, false, nullptr);
    EXPECT_EQ(owner.reasons.back(), "turn off the Quorin lock");
    owner.answer(true);
    loop.runUntilIdle();
    EXPECT_EQ(fileText(), R"({"lock":false,"lockAfter":300})");
    EXPECT_EQ(shows + hides, 0);
}

TEST_F(LockLogicTest, AnAbsenceOfTheChosenTimeLocksOnReturnAndAsksAtOnce) {
    const auto logic = makeWith(R"({"lock":true,"lockAfter":300})");
    // Unlock the start-up lock first.
    logic->unlock();
    loop.runUntilIdle();
    owner.answer(true);
    loop.runUntilIdle();
    ASSERT_FALSE(logic->locked());
    // Forgets the start-up question, so the later checks see only what the absences cause.
    owner.reasons.clear();

    logic->noteAway();
    // 4 minutes are 240 seconds, short of the 300 chosen, so this return neither locks nor asks.
    clock.advance(4min);
    logic->noteAway();
    logic->noteBack();
    EXPECT_FALSE(logic->locked());
    EXPECT_TRUE(owner.reasons.empty());

    logic->noteAway();
    clock.advance(2min);
    // Going away again keeps the first moment.
    logic->noteAway();
    // Counted from the first noteAway the absence is 2 + 3 = 5 minutes, exactly 300 seconds, and
    // reaching the delay is enough to lock. Counted from the second it would be 180 seconds and
    // the lock would stay open.
    clock.advance(3min);
    logic->noteBack();
    loop.runUntilIdle();
    EXPECT_TRUE(logic->locked());
    EXPECT_EQ(owner.reasons, std::vector<std::string>{"unlock your notes"});
    owner.answer(true);
    loop.runUntilIdle();
    EXPECT_FALSE(logic->locked());
    // One hide for the start-up lock and one for the lock on return.
    EXPECT_EQ(hides, 2);
}

TEST_F(LockLogicTest, WithNoDelayEveryReturnLocksAndAsks) {
    const auto logic = makeWith(R"({"lock":true,"lockAfter":0})");
    // The clock never moves, so each absence lasts 0 seconds, which already meets a delay of 0.
    // The first round meets the lock set at start-up; the other two lock on return. That makes
    // three shows, each matched by one hide.
    for (int round = 0; round < 3; ++round) {
        logic->noteBack();
        loop.runUntilIdle();
        ASSERT_EQ(owner.waitingCount(), 1u);
        owner.answer(true);
        loop.runUntilIdle();
        EXPECT_FALSE(logic->locked());
        logic->noteAway();
    }
    EXPECT_EQ(shows, 3);
    EXPECT_EQ(hides, 3);
}

TEST_F(LockLogicTest, WithTheLockOffNothingEngages) {
    const auto logic = make();
    // With no file the lock is off, and then even an explicit lockNow does nothing.
    logic->lockNow();
    logic->noteAway();
    clock.advance(2h);
    logic->noteBack();
    loop.runUntilIdle();
    EXPECT_FALSE(logic->locked());
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(owner.reasons.empty());
}

TEST_F(LockLogicTest, RequestsDuringOneDialogShareItAndARefusalKeepsTheCovers) {
    const auto logic = makeWith(R"({"lock":true,"lockAfter":0})");
    // Three requests arrive before the loop runs, two from unlock and one from the return. They
    // end in a single question, so the owner never faces a stack of dialogs.
    logic->unlock();
    logic->unlock();
    logic->noteBack();
    loop.runUntilIdle();
    EXPECT_EQ(owner.reasons.size(), 1u);
    EXPECT_TRUE(logic->asking());
    owner.answer(false);
    loop.runUntilIdle();
    EXPECT_TRUE(logic->locked());
    // The request must be cleared after a refusal too. If asking() stayed true, the next unlock
    // would join a dialog that is already over and the covers could not be lifted.
    EXPECT_FALSE(logic->asking());
    EXPECT_EQ(hides, 0);

    // The next request asks again.
    logic->unlock();
    loop.runUntilIdle();
    EXPECT_EQ(owner.reasons.size(), 2u);
    owner.answer(true);
    loop.runUntilIdle();
    EXPECT_FALSE(logic->locked());
    EXPECT_EQ(hides, 1);
}

TEST_F(LockLogicTest, LosingTheAuthenticatorNeverUnlocks) {
    const auto logic = makeWith(R"({"lock":true,"lockAfter":0})");
    // Availability goes away after the lock engaged. Neither request can raise a question now, and
    // being unable to ask must not count as a confirmation.
    owner.available = false;
    logic->unlock();
    logic->noteBack();
    loop.runUntilIdle();
    EXPECT_TRUE(logic->locked());
    EXPECT_TRUE(owner.reasons.empty());
    EXPECT_EQ(hides, 0);

    // Gone while the dialog is up: its refusal keeps the covers too.
    owner.available = true;
    logic->unlock();
    loop.runUntilIdle();
    // The refusal arrives when prompting is no longer possible. The page state would report the
    // lock as off at this point, but the covers must not follow it.
    owner.available = false;
    owner.answer(false);
    loop.runUntilIdle();
    EXPECT_TRUE(logic->locked());
    EXPECT_EQ(hides, 0);
}

TEST_F(LockLogicTest, AConfirmationThatFailsIsARefusal) {
    const auto logic = makeWith(R"({"lock":true,"lockAfter":0})");
    logic->unlock();
    loop.runUntilIdle();
    // The dialog ends without an answer: the confirmation fails instead of answering.
    owner.dropWaiting();
    loop.runUntilIdle();
    EXPECT_TRUE(logic->locked());
    // A failed confirmation ends the request just as a plain "no" does, so a later unlock can ask
    // again.
    EXPECT_FALSE(logic->asking());
    EXPECT_EQ(hides, 0);
}

} // namespace
