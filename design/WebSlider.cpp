/*
 * Turns pointer positions, arrow keys and accessibility adjustments into snapped values, writes
 * them to the caller's binding, and draws the track, fill and thumb from that binding. The
 * slider's own state holds only hover, drag and focus, which affect the thumb's look. Pointer
 * position to value and value to thumb centre are inverse mappings apart from snapping, so a
 * change to the geometry of one must be made in the other.
 */
#include "design/WebSlider.hpp"

#include "design/ColorVariable.hpp"
#include "design/NativeShadow.hpp"
#include "ui/Accessibility.hpp"
#include "ui/CustomLayout.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorin {

namespace {

constexpr ui::Color grey{128, 128, 128, 1};
constexpr ui::Color white{255, 255, 255, 1};

// Unlike std::clamp, which is undefined when lo is above hi, this order of min and max is defined
// for such a range and gives hi.
double clamped(double value, SliderRange range) {
    if (std::isnan(value)) return range.lo;
    return std::min(std::max(range.lo, value), range.hi);
}

// Track, fill and thumb, placed from the slider's width.
class SliderLayout final : public ui::Layout {
  public:
    SliderLayout(double value, SliderRange range) : bound(value), range(range) {}

    // Takes the proposed width, or the thumb's 16 points when none is proposed, and raises a
    // negative one to 0. The height ignores the proposal.
    ui::Size sizeThatFits(ui::ProposedSize proposal, const std::vector<ui::LayoutSubview>&) const override {
        return {std::max(proposal.width.value_or(WebSlider::thumbSide), 0.0), WebSlider::height};
    }

    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize,
                                        const std::vector<ui::LayoutSubview>&) const override {
        // The rectangles returned below must keep the order in which make lists the subviews:
        // track, fill, thumb. The fill ends under the thumb's centre and is kept at least 4 points
        // wide, which matters only for a value below the range.
        const double centre = WebSlider::thumbCentre(bound, bounds.width(), range);
        const double barY = bounds.minY() + (WebSlider::height - WebSlider::trackHeight) / 2;
        const double thumbY = bounds.minY() + (WebSlider::height - WebSlider::thumbSide) / 2;
        return {
            {{bounds.minX(), barY}, {bounds.width(), WebSlider::trackHeight}},
            {{bounds.minX(), barY}, {std::max(centre, 4.0), WebSlider::trackHeight}},
            {{bounds.minX() + centre - WebSlider::thumbSide / 2, thumbY},
             {WebSlider::thumbSide, WebSlider::thumbSide}},
        };
    }

  private:
    double bound;
    SliderRange range;
};

struct Look {
    bool over = false;
    bool dragging = false;
    bool focused = false;
};

ui::View thumb(const Look& look, ui::ColorScheme scheme) {
    const ui::Shape outline = ui::RoundedRectangle(5);
    // A drag can leave the slider's bounds, so dragging alone also keeps the accent border.
    const bool marked = look.over || look.dragging;
    const ui::Color border =
        marked ? colorVariable("color-accent", scheme, grey) : colorVariable("color-line", scheme, grey);
    ui::View body = nativeShadow(
        outline.fill(ui::ShapeStyle(colorVariable("color-surface-raised", scheme, white)))
            .overlay(outline.strokeBorder(ui::ShapeStyle(border), ui::StrokeStyle{marked ? 1.5 : 1.0})),
        NativeShadow::raised);
    if (!look.focused) return body;
    // The ring is 22 points square against the thumb's 16, and exists only while focused.
    const ui::View ring =
        ui::RoundedRectangle(7)
            .strokeBorder(ui::ShapeStyle(colorVariable("color-focus", scheme, grey)), ui::StrokeStyle{2})
            .frame(WebSlider::thumbSide + 6, WebSlider::thumbSide + 6);
    return body.overlay(ring);
}

} // namespace

double WebSlider::snap(double value, SliderRange range, double step) {
    // Written as a negation so that a step that is not a number also skips the grid.
    if (!(step > 0)) return clamped(value, range);
    // The grid starts at lo, and hi need not lie on it. From 0 to 1 with step 0.3, stepping up
    // from 0.9 gives k = 4 and 1.2, clamped to 1; stepping down from there gives 0.7, k = 2 and
    // 0.6.
    const double k = std::round((value - range.lo) / step);
    const double snapped = clamped(range.lo + k * step, range);
    // Removes floating-point residue, such as 0.30000000000000004 for three steps of 0.1, which
    // would otherwise make equal values compare as different.
    return std::round(snapped * 1'000'000) / 1'000'000;
}

double WebSlider::value(double x, double width, SliderRange range, double step) {
    // The thumb's centre travels from 8 to width - 8. At width 200 in a range of 10 to 20 with
    // step 1, x = 54 gives t = 46 / 184 = 0.25, then 12.5, which snaps to 13. The minimum divisor
    // of 1 covers sliders too narrow for any travel.
    double t = (x - 8) / std::max(width - 16, 1.0);
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return snap(range.lo + (range.hi - range.lo) * t, range, step);
}

double WebSlider::thumbCentre(double value, double width, SliderRange range) {
    // At width 200 in a range of 10 to 20, 12.5 gives 184 × 2.5 / 10 + 8 = 54. The 0.0001 floor
    // avoids dividing by zero when the range is empty.
    return std::max(width - 16, 0.0) * (value - range.lo) / std::max(range.hi - range.lo, 0.0001) + 8;
}

std::string WebSlider::accessibilityValue(double value) {
    const double percent = std::round(value * 100);
    // 2^63 is the first double past the largest 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double outside the integer's range is undefined, so both limits are tested first.
    // Not a number fails both comparisons and keeps this starting value.
    std::int64_t whole = std::numeric_limits<std::int64_t>::min();
    if (percent >= limit)
        whole = std::numeric_limits<std::int64_t>::max();
    else if (percent >= -limit)
        whole = static_cast<std::int64_t>(percent);
    return std::to_string(whole) + " percent";
}

ui::View WebSlider::make(std::string identity, ui::Binding<double> value, SliderRange range, double step,
                         std::string label, std::function<void(double)> onCommit) {
    return ui::Stateful(std::move(identity), [value, range, step, label = std::move(label),
                                              onCommit = std::move(onCommit)](const ui::StateScope& scope) {
        const ui::State<bool> over = scope.state("over", false);
        const ui::State<bool> dragging = scope.state("dragging", false);
        const ui::State<bool> focused = scope.state("focused", false);
        const ui::Environment& environment = scope.environment();
        const ui::ColorScheme scheme = environment.colorScheme;
        // Focus is kept in the state while the slider is disabled, but the ring is not drawn.
        const Look look{over.get(), dragging.get(), focused.get() && environment.isEnabled};
        const ui::View track =
            ui::RoundedRectangle(2).fill(ui::ShapeStyle(colorVariable("color-line", scheme, grey)));
        const ui::View fill =
            ui::RoundedRectangle(2).fill(ui::ShapeStyle(colorVariable("color-accent", scheme, grey)));
        const ui::View body = ui::CustomLayout(std::make_shared<SliderLayout>(value.get(), range),
                                               {track, fill, thumb(look, scheme)});
        const auto move = [value, range, step, onCommit](bool up) {
            // Read at the key press, not when the view was built, so repeated presses build on the
            // latest value.
            const double current = value.get();
            const double next = WebSlider::snap(up ? current + step : current - step, range, step);
            if (next != current) {
                value.set(next);
                onCommit(next);
            }
            // The key counts as handled even at a bound, where nothing is written or committed.
            return true;
        };
        // Adjustments commit also when the value stays, at a bound.
        const auto adjust = [value, range, step, onCommit](bool up) {
            return [value, range, step, onCommit, up] {
                const double current = value.get();
                const double next = WebSlider::snap(up ? current + step : current - step, range, step);
                value.set(next);
                onCommit(next);
            };
        };
        ui::Accessibility element;
        element.label = label;
        element.value = WebSlider::accessibilityValue(value.get());
        element.increment = adjust(true);
        element.decrement = adjust(false);
        // The whole rectangle takes the pointer, not just the thin track and the thumb.
        const ui::View live = body.contentShape(ui::Rectangle())
                                  .onHover([over](bool inside) { over.set(inside); })
                                  .onDrag(
                                      [value, range, step, dragging](const ui::DragValue& drag) {
                                          dragging.set(true);
                                          // Subtracting the frame's leading edge makes the pointer
                                          // relative to the slider, as value expects.
                                          const double next =
                                              WebSlider::value(drag.location.x - drag.frame.minX(),
                                                               drag.frame.width(), range, step);
                                          // Movement within one step writes nothing.
                                          if (next != value.get()) value.set(next);
                                      },
                                      [value, dragging, onCommit](const ui::DragValue&) {
                                          dragging.set(false);
                                          // Commits what the binding holds at the end, even if the
                                          // drag did not change it.
                                          onCommit(value.get());
                                      })
                                  .focusable([focused](bool on) { focused.set(on); })
                                  .onKeyDown([move](const ui::KeyPress& key) {
                                      switch (key.key) {
                                      case GDK_KEY_Right:
                                      case GDK_KEY_Up:
                                          return move(true);
                                      case GDK_KEY_Left:
                                      case GDK_KEY_Down:
                                          return move(false);
                                      default:
                                          return false;
                                      }
                                  })
                                  .opacity(environment.isEnabled ? 1 : 0.5);
        return ui::accessibilityElement(live, std::move(element)).identifier(label);
    });
}

} // namespace quorin
