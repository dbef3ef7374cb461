/*
 * Checks how long a toast stays, what replaces it and how it moves. Time passes only through
 * `loop.advance`, so the moments can be hit exactly. A toast's timer and button ids belong to that
 * one showing: when they turn up late, they must not act on behalf of a newer toast.
 */
#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using std::chrono::seconds;

TEST_F(NoteModelTest, ANewToastReplacesTheOldAndKeepsItsOwnTime) {
    int firstRan = 0;
    MenuBarNoteModel::ToastActions first;
    first.emplace_back("Open", [&] { ++firstRan; });
    model->showToast("first", std::move(first), seconds(8));
    const auto oldButton = model->toast().current()->actions[0].id;
    loop.advance(seconds(6));
    model->showToast("second", {}, seconds(5));
    // The id is from the replaced toast, so its action does not run. The call still takes the
    // current toast away.
    model->runToastAction(oldButton);
    EXPECT_EQ(firstRan, 0);
    EXPECT_EQ(model->toast().current(), std::nullopt);

    // Shown at second 6 and due at 11. The next advance reaches second 10, past the first toast's
    // end at 8, and the third must still be there.
    model->showToast("third", {}, seconds(5));
    loop.advance(seconds(4));
    EXPECT_EQ(toastMessage(), "third");
    loop.advance(seconds(1));
    EXPECT_EQ(model->toast().current(), std::nullopt);
}

TEST_F(NoteModelTest, TheTimerOfADismissedToastLeavesTheNextAlone) {
    int ran = 0;
    MenuBarNoteModel::ToastActions actions;
    actions.emplace_back("Undo", [&] { ++ran; });
    model->showToast("saved", std::move(actions), seconds(8));
    press("Undo");
    EXPECT_EQ(ran, 1);
    // "saved" would have ended at second 8. "later" starts at 3 and is due at 13, so the advance
    // to 8 lands on the old timer's moment.
    loop.advance(seconds(3));
    model->showToast("later", {}, seconds(10));
    loop.advance(seconds(5));
    EXPECT_EQ(toastMessage(), "later");
    loop.advance(seconds(5));
    EXPECT_EQ(model->toast().current(), std::nullopt);
}

TEST_F(NoteModelTest, ToastsWithoutActionsStillGoAndEveryShowingHasANewId) {
    model->showToast("same", {}, seconds(5));
    const auto firstId = model->toast().current()->id;
    model->showToast("same", {}, seconds(5));
    // Equal text is not merged: showing the same message again counts as a new toast.
    EXPECT_NE(model->toast().current()->id, firstId);
    loop.advance(seconds(5));
    EXPECT_EQ(model->toast().current(), std::nullopt);
}

TEST_F(NoteModelTest, ToastMotionFollowsReducedMotion) {
    struct Case {
        bool reduce;
        ToastMotion showing;
        ToastMotion leaving;
    };
    // Reduced motion replaces the spring with plain easing and shortens the times, from 320 to 120
    // milliseconds coming in and from 180 to 100 going out.
    const std::vector<Case> cases = {
        {false,
         {ToastMotion::Curve::spring, std::chrono::milliseconds(320), 0.32, 0.82},
         {ToastMotion::Curve::easeInOut, std::chrono::milliseconds(180), 0, 0}},
        {true,
         {ToastMotion::Curve::easeInOut, std::chrono::milliseconds(120), 0, 0},
         {ToastMotion::Curve::easeInOut, std::chrono::milliseconds(100), 0, 0}},
    };
    for (const auto& test : cases) {
        reduceMotion = test.reduce;
        model->showToast("moving", {}, seconds(5));
        EXPECT_EQ(model->toastMotion(), test.showing) << test.reduce;
        // The toast ends here, and from then on `toastMotion` gives the motion for leaving.
        loop.advance(seconds(5));
        EXPECT_EQ(model->toastMotion(), test.leaving) << test.reduce;
    }
}

TEST(ToastEquality, ActionsCompareByIdAlone) {
    // Actions with the same id are equal whatever their title; a toast still differs by its own id
    // or by having another number of actions.
    EXPECT_EQ((NoteToast::Action{"a", "Open"}), (NoteToast::Action{"a", "Renamed"}));
    EXPECT_NE((NoteToast{"t", "m", {{"a", "Open"}}}), (NoteToast{"t", "m", {}}));
    EXPECT_NE((NoteToast{"t", "m", {}}), (NoteToast{"u", "m", {}}));
}

} // namespace
} // namespace quorin::testing
