#include "design/CubicBezier.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {

namespace {

// One coordinate of the curve in polynomial form, with end points 0 and 1.
struct Axis {
    double a;
    double b;
    double c;

    double at(double t) const { return ((a * t + b) * t + c) * t; }
    double slope(double t) const { return (3 * a * t + 2 * b) * t + c; }
};

Axis axis(double p1, double p2) {
    const double c = 3 * p1;
    const double b = 3 * (p2 - p1) - c;
    return {1 - c - b, b, c};
}

constexpr double tolerance = 1e-12;

// The curve parameter whose x is the given time; x grows with t on 0-1.
double solve(const Axis& x, double time) {
    double t = time;
    for (int i = 0; i < 8; ++i) {
        const double error = x.at(t) - time;
        if (std::fabs(error) < tolerance) return t;
        const double slope = x.slope(t);
        if (std::fabs(slope) < 1e-6) break;
        t -= error / slope;
        if (t < 0 || t > 1) break;
    }
    // Newton's steps can stall on a flat stretch; halving always ends.
    double low = 0;
    double high = 1;
    t = time;
    for (int i = 0; i < 100 && low < high; ++i) {
        const double error = x.at(t) - time;
        if (std::fabs(error) < tolerance) break;
        (error < 0 ? low : high) = t;
        t = low + (high - low) / 2;
    }
    return t;
}

} // namespace

double CubicBezier::value(double time) const {
    if (!(time > 0)) return 0;
    if (time >= 1) return 1;
    const Axis x = axis(std::clamp(x1, 0.0, 1.0), std::clamp(x2, 0.0, 1.0));
    return axis(y1, y2).at(solve(x, time));
}

} // namespace quorin
