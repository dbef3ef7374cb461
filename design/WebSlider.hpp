#pragma once
// The web interface's range slider drawn natively: a thin track, an accent fill up to a
// rounded-square thumb, a hover and drag border and a focus ring. It edits a value the caller
// owns by dragging and the arrow keys, and reports committed values.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <string>

namespace quorin {

struct SliderRange {
    double lo = 0;
    double hi = 1;
};

namespace WebSlider {
inline constexpr double height = 20;
inline constexpr double thumbSide = 16;
inline constexpr double trackHeight = 4;

// On the step grid from lo (rounded to six decimals) when step > 0, else only clamped; a
// value that is not a number becomes lo.
double snap(double value, SliderRange range, double step);
// The snapped value under a pointer x points from the leading edge of a slider that wide.
double value(double x, double width, SliderRange range, double step);
// The thumb's centre from the leading edge; not clamped, so a value outside the range draws
// the thumb outside the track.
double thumbCentre(double value, double width, SliderRange range);
// round(value × 100) and " percent"; a value whose percentage is not a finite 64-bit integer
// reports the nearest one it can (not a number: the lowest).
std::string accessibilityValue(double value);

// The identity names the slider's hover, drag and focus state. Drags write the binding as the
// snapped value under the pointer changes and commit once at the end; the arrow keys move one
// step and commit when the value changed.
ui::View make(std::string identity, ui::Binding<double> value, SliderRange range, double step,
              std::string label, std::function<void(double)> onCommit);
} // namespace WebSlider

} // namespace quorin
