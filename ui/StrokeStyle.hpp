#pragma once
// How an outline is stroked.
#include <vector>

namespace quorin::ui {

enum class LineCap { butt, round };
enum class LineJoin { miter, round };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    // Longer miters are cut to bevels; as a multiple of the line width.
    double miterLimit = 10;
    // Alternate lengths drawn and skipped; empty for a solid line.
    std::vector<double> dash = {};
    double dashPhase = 0;

    bool operator==(const StrokeStyle&) const = default;
};

} // namespace quorin::ui
