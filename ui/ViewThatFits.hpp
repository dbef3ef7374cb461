#pragma once
// The first of its candidates whose ideal size along one axis fits the offer, measured with
// that axis left open; the last one when none does. Only the chosen candidate is placed.
#include "ui/Environment.hpp"
#include "ui/View.hpp"

#include <vector>

namespace quorin::ui {

View ViewThatFits(std::vector<View> candidates, Axis axis = Axis::horizontal);

// The index ViewThatFits chooses for the proposal; -1 without candidates.
int firstFitting(const std::vector<View>& candidates, ProposedSize proposal, const Environment& environment,
                 Axis axis = Axis::horizontal);

} // namespace quorin::ui
