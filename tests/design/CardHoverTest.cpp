// The web cards' hover lift on the manual clock: live first, lifted a turn later, lowered at
// once on leaving and back to the picture 0.4 s later unless the hover changed meanwhile.
#include "design/CardHover.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorin {
namespace {

// One card's hover state, with a clock moved by hand. The binding and the timers it is passed to
// refer back to this object by pointer, so a Card must stay where it is while timers are pending.
struct Card {
    ui::ManualTimerClock clock;
    CardHoverState state;
    std::vector<CardHoverState> history;

    // Each write is kept in history as well, so a state that lasted a moment and was then replaced
    // can still be checked.
    void hover(bool hovered, bool pictures = true) {
        const ui::Binding<CardHoverState> binding([this] { return state; },
                                                  [this](CardHoverState next) {
                                                      state = next;
                                                      history.push_back(next);
                                                  });
        cardHoverChanged(binding, hovered, pictures, clock);
    }
};

const CardHoverState atRest{};

TEST(CardHoverTest, HoverGoesLiveAtOnceAndLiftsOneTurnLater) {
    Card card;
    card.hover(true);
    EXPECT_TRUE(card.state.live);
    EXPECT_EQ(card.state.lift, std::nullopt) << "not lifted on the same turn, so the rise animates";
    // Advancing by zero runs what is due now without letting time pass, which is how the next turn
    // is reached.
    card.clock.advance(0);
    EXPECT_EQ(card.state.lift, true);
    EXPECT_TRUE(cardLifted(card.state, true, true));
}

TEST(CardHoverTest, LeavingLowersAtOnceAndReturnsToThePictureAfterPointFourSeconds) {
    Card card;
    card.hover(true);
    card.clock.advance(0);
    card.hover(false);
    EXPECT_EQ(card.state.lift, false);
    EXPECT_TRUE(card.state.live);
    card.clock.advance(0.39);
    EXPECT_TRUE(card.state.live);
    card.clock.advance(0.01);
    EXPECT_FALSE(card.state.live);
    EXPECT_EQ(card.state.lift, std::nullopt);
    // Each change of hover counts as a turn: entering was 1 and leaving 2.
    EXPECT_EQ(card.state.hoverTurn, 2);
}

TEST(CardHoverTest, InOutAndInAgainWithinPointFourSecondsNeverGoesBackToThePicture) {
    Card card;
    card.hover(true);
    card.clock.advance(0);
    card.hover(false);
    card.clock.advance(0.2);
    card.hover(true);
    // The return to the picture set by leaving falls due within this second. It must find that the
    // pointer came back and do nothing.
    card.clock.advance(1);
    for (const CardHoverState& step : card.history)
        EXPECT_TRUE(step.live) << "turn " << step.hoverTurn;
    EXPECT_EQ(card.state.lift, true);
    EXPECT_EQ(card.state.hoverTurn, 3);
}

TEST(CardHoverTest, AQuickInAndOutNeverLifts) {
    Card card;
    card.hover(true);
    // The lift queued by entering has not run yet, so when its turn comes the pointer has already
    // left.
    card.hover(false);
    card.clock.advance(1);
    for (const CardHoverState& step : card.history)
        EXPECT_NE(step.lift, true);
    EXPECT_EQ(card.state, (CardHoverState{false, std::nullopt, 2}));
}

TEST(CardHoverTest, WithPicturesOffTheCardFollowsThePointerAndKeepsNoState) {
    Card card;
    card.hover(true, false);
    card.clock.advance(1);
    card.hover(false, false);
    card.clock.advance(1);
    EXPECT_TRUE(card.history.empty());
    EXPECT_EQ(card.state, atRest);
    // With pictures off the pointer alone decides, even against a stored lift, as in the third
    // case. With pictures on, hovering is not enough: the fourth case is hovered but has no lift
    // yet.
    const struct {
        CardHoverState state;
        bool hovered;
        bool pictures;
        bool lifted;
    } cases[] = {{atRest, true, false, true},
                 {atRest, false, false, false},
                 {{true, true, 1}, false, false, false},
                 {atRest, true, true, false},
                 {{true, false, 2}, false, true, false},
                 {{true, true, 1}, true, true, true}};
    for (const auto& c : cases)
        EXPECT_EQ(cardLifted(c.state, c.hovered, c.pictures), c.lifted);
}

} // namespace
} // namespace quorin
