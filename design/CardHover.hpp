#pragma once
// The hover lift of the web note and folder cards: on hover the card leaves its cached picture
// for a live drawing and lifts one main-loop turn later, so the lift animates; on leaving it
// lowers at once and goes back to its picture 0.4 s later, unless the hover changed meanwhile.
#include "ui/Stateful.hpp"
#include "ui/TimerClock.hpp"

#include <cstdint>
#include <optional>

namespace quorin {

struct CardHoverState {
    // Drawn live instead of from its pictures.
    bool live = false;
    // Raised (true), lowering (false) or at rest (absent).
    std::optional<bool> lift;
    // Bumped by every hover change: a delayed step acts only when no newer change came.
    std::int64_t hoverTurn = 0;

    bool operator==(const CardHoverState&) const = default;
};

inline constexpr double cardSettleDelay = 0.4;

// With pictures off the card follows the pointer directly and keeps no hover state.
bool cardLifted(const CardHoverState& state, bool hovered, bool pictures);

// One change of the parent's hover flag (never the first value).
void cardHoverChanged(const ui::Binding<CardHoverState>& state, bool hovered, bool pictures,
                      ui::TimerClock& clock);

} // namespace quorin
