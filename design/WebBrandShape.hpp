#pragma once
// Shapes drawn from path data: the brand artwork, whose space has a fixed height and a free
// width, and single drawings in a square view box. The data is read again for every path.
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"

#include <string>
#include <vector>

namespace quorin {

struct WebBrand {
    // Width of the logo over its height: 2021 units wide for 512 high.
    static constexpr double logoAspect = 3.947265625;
};

// The strings in order as one outline, scaled by the rectangle's height over unitHeight and
// put at its top-left corner. The width plays no part: the artwork keeps its proportions and
// reaches as far right as its coordinates go, unclipped.
struct WebBrandShape {
    std::vector<std::string> d;
    // Height of the artwork's space; positive.
    double unitHeight;

    ui::PathElements path(const ui::Rect& rect) const;
};

// One path-data string in a square view box of side viewBox, scaled to the rectangle's height.
struct WebSVGPathShape {
    std::string d;
    double viewBox;

    ui::PathElements path(const ui::Rect& rect) const;
};

} // namespace quorin
