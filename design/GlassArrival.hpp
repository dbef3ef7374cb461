#pragma once
// How glass panels come and go: the transition a panel declares, chosen by look, edge and
// Reduce Motion. The caller inserts or removes the panel inside an animation.
#include "ui/Transition.hpp"
#include "ui/View.hpp"

#include <optional>

namespace quorin {

// `native` absent follows the environment: native exactly under a native chrome.
//
// Native: the glass materializing (a fade with a slight growth, as this desktop has no
// material effect), plus an offset by `distance` toward `edge`, or a growth from `scale` at
// the edge when one is given; only the materializing fade under Reduce Motion.
// Web: in from outside the edge and out by the offset, or the growth from `scale` both ways,
// each with a fade; only the fade under Reduce Motion.
ui::View glassArrival(const ui::View& view, std::optional<bool> native, ui::Edge edge, double distance,
                      std::optional<double> scale = std::nullopt);

// The transition glassArrival declares for a look, with Reduce Motion given.
ui::Transition glassArrivalTransition(bool native, ui::Edge edge, double distance,
                                      std::optional<double> scale, bool reduced);

} // namespace quorin
