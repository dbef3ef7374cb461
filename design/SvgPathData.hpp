#pragma once
// The SVG path-data and points-list reader shared by icons, pictures and marks.
// Malformed data never throws: reading stops at the first fault and keeps what came before.
#include "ui/PathElements.hpp"

#include <string_view>
#include <vector>

namespace quorin {

// Appends the outline the path data describes. Quadratic curves and elliptical arcs become
// cubics; numbers that are not finite, or that make a point not finite, stop the reading.
void addSVGPathData(std::string_view data, ui::PathElements& path);

// A points list as a flat list of numbers, up to the first character that reads as none.
std::vector<double> parsePoints(std::string_view text);

} // namespace quorin
