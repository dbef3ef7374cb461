#pragma once
// The glass behind the panel's floating pieces (the toast, the top controls, the menu button):
// the design's glass, since Linux draws no material behind a window. With reduced transparency
// the shape is opaque window background with an outline inside its edge; with increased
// contrast the outline is stronger.
#include "ui/Shape.hpp"
#include "ui/View.hpp"

namespace quorin::menunote {

struct GlassOutline {
    double opacity = 0;
    double lineWidth = 0;
    // Whether clicks on the outline reach it rather than the control below.
    bool takesHits = false;

    bool operator==(const GlassOutline&) const = default;
};

// The outline the settings call for; none (zero width) for glass at standard contrast.
GlassOutline glassOutline(bool reduceTransparency, bool increasedContrast);

ui::View adaptiveGlass(const ui::View& view, const ui::Shape& shape);

} // namespace quorin::menunote
