#pragma once
// A cubic timing curve, as CSS cubic-bezier(): it runs from (0, 0) to (1, 1) with two
// control points in between; x is time, y the eased progress.
namespace quorin {

struct CubicBezier {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // The eased progress at a time from 0 to 1: 0 before the start, 1 after the end.
    // Control x values outside 0-1 are taken as their nearest end, so that time only
    // moves forward along the curve.
    double value(double time) const;

    bool operator==(const CubicBezier&) const = default;
};

} // namespace quorin
