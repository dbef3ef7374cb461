/*
 * Steps a card's hover state through the binding, each delayed step checking the turn number it
 * captured before it writes.
 */
#include "design/CardHover.hpp"

namespace quorin {

bool cardLifted(const CardHoverState& state, bool hovered, bool pictures) {
    return pictures ? state.lift == true : hovered;
}

void cardHoverChanged(const ui::Binding<CardHoverState>& state, bool hovered, bool pictures,
                      ui::TimerClock& clock) {
    if (!pictures) return;
    CardHoverState next = state.get();
    const std::int64_t turn = ++next.hoverTurn;
    if (hovered) {
        next.live = true;
        state.set(next);
        clock.schedule(0, [state, turn] {
            CardHoverState now = state.get();
            if (now.hoverTurn != turn) return;
            now.lift = true;
            state.set(now);
        });
        return;
    }
    next.lift = false;
    state.set(next);
    clock.schedule(cardSettleDelay, [state, turn] {
        CardHoverState now = state.get();
        // Entering is turn 1, leaving 2, entering again within the delay 3: the task holding 2
        // then finds 3 and leaves the card live.
        if (now.hoverTurn != turn) return;
        now.live = false;
        now.lift.reset();
        state.set(now);
    });
}

} // namespace quorin
