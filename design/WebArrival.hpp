#pragma once
// The arrival of sheets and pop-ups: on first appearance the view fades in, grows from 90 %
// and slides from `dy` points into place, once per identity. Under Reduce Motion it only fades.
#include "ui/View.hpp"

#include <string>

namespace quorin {

// Scales from the top centre when dy < 0, else from the bottom centre. The duration is kept
// with the arrival but the arrival's motion does not depend on it.
ui::View webArrival(const ui::View& view, std::string identity, double dy, double duration);
// Drops 8 points from above.
ui::View webSheetIn(const ui::View& view, std::string identity);
// Rises 4 points.
ui::View webPopIn(const ui::View& view, std::string identity);

} // namespace quorin
