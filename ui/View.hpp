#pragma once
// A view as a value, and the modifiers that wrap it, in SwiftUI's terms: a view is built
// anew on every update, and modifiers return new views around the old one.
#include "ui/Gradient.hpp"
#include "ui/ViewNode.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin::ui {

class Shape;
struct KeyPress;
struct DragValue;

// The size of a view and its guides, as an alignment guide closure sees it.
class ViewDimensions {
  public:
    ViewDimensions(const ViewNode& view, Size size, const Environment& environment)
        : view(view), size(size), environment(environment) {}

    double width() const { return size.width; }
    double height() const { return size.height; }
    double operator[](VerticalAlignment guide) const { return guideValue(view, guide, size, environment); }
    double operator[](HorizontalAlignment guide) const { return guideValue(view, guide, size, environment); }

  private:
    const ViewNode& view;
    Size size;
    const Environment& environment;
};

// Limits of a flexible frame along one axis; each is optional.
struct AxisLimits {
    std::optional<double> least;
    std::optional<double> ideal;
    std::optional<double> most;

    // The offer clamped to the limits; an absent offer asks for the ideal.
    std::optional<double> offer(std::optional<double> proposed) const;
    // The child's size pulled towards the offer, within the limits.
    double size(std::optional<double> offered, double childSize) const;

    bool operator==(const AxisLimits&) const = default;
};

// The flexible frame, set up by chaining: FrameLimits().minWidth(100).maxWidth(infinity).
struct FrameLimits {
    AxisLimits width;
    AxisLimits height;
    Alignment alignment;

    FrameLimits& minWidth(double value) { return set(width.least, value); }
    FrameLimits& idealWidth(double value) { return set(width.ideal, value); }
    FrameLimits& maxWidth(double value) { return set(width.most, value); }
    FrameLimits& minHeight(double value) { return set(height.least, value); }
    FrameLimits& idealHeight(double value) { return set(height.ideal, value); }
    FrameLimits& maxHeight(double value) { return set(height.most, value); }
    FrameLimits& aligned(Alignment value) {
        alignment = value;
        return *this;
    }

  private:
    FrameLimits& set(std::optional<double>& field, double value) {
        field = value;
        return *this;
    }
};

class View {
  public:
    explicit View(ViewNodePtr node) : content(std::move(node)) {}

    const ViewNodePtr& node() const { return content; }

    View frame(std::optional<double> width, std::optional<double> height, Alignment alignment = {}) const;
    View frame(const FrameLimits& limits) const;
    View padding(EdgeInsets insets) const;
    View padding(double all) const { return padding(EdgeInsets::all(all)); }
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    // A stack offers its width (or height) first to children of higher priority, keeping back
    // only the least that those of lower priority take; a negative one gives way first.
    View layoutPriority(double priority) const;
    // The other view is offered this view's size and takes no part in its layout.
    View background(View behind, Alignment alignment = {}) const;
    View overlay(View above, Alignment alignment = {}) const;
    // Moves the drawing, not the layout.
    View offset(double x, double y) const;
    // Turns (degrees, clockwise) or scales the drawing about an anchor given as fractions of the
    // frame; the layout is untouched.
    View rotationEffect(double degrees, Point anchor = {0.5, 0.5}) const;
    View scaleEffect(double scale, Point anchor = {0.5, 0.5}) const;
    View opacity(double value) const;
    // Lifts (or, negative, lowers) the colours of the flattened subtree by the amount, 0-1.
    View brightness(double amount) const;
    // Draws the subtree flat first, so an opacity above it applies to the whole.
    View compositingGroup() const;
    // A Gaussian blur of the flattened subtree; the drawing spreads past the frame.
    View blur(double radius) const;
    // Draws only inside the shape as placed in this view's frame.
    View clipShape(const Shape& shape) const;
    // Multiplies the subtree's alpha by the style's over this view's frame; nothing outside it.
    View mask(const ShapeStyle& style) const;
    View alignmentGuide(VerticalAlignment guide, std::function<double(const ViewDimensions&)> value) const;
    View alignmentGuide(HorizontalAlignment guide, std::function<double(const ViewDimensions&)> value) const;
    // Explicit identity in place of the position among siblings.
    View id(std::string identity) const;
    // A name for finding the view in tests and for accessibility.
    View identifier(std::string name) const;
    View environment(std::function<void(Environment&)> change) const;
    View colorScheme(ColorScheme scheme) const;
    // Text below sets at most this many lines; absent: as many as it needs.
    View lineLimit(std::optional<int> lines) const;
    View truncationMode(TruncationMode mode) const;
    // Lines of text below shorter than their widest line sit at that side or centred.
    View multilineTextAlignment(HorizontalAlignment alignment) const;

    // Interaction; handlers of a disabled view do not run, though it still takes its hits.
    // `pressing` hears true while a press that began here is held inside, false once it leaves
    // or ends; the action runs when it ends inside.
    View onTapGesture(std::function<void()> action, std::function<void(bool)> pressing = {}) const;
    View onHover(std::function<void(bool)> action) const;
    View onKeyDown(std::function<bool(const KeyPress&)> action) const;
    View onDrag(std::function<void(const DragValue&)> changed,
                std::function<void(const DragValue&)> ended = {}) const;
    View onScroll(std::function<bool(double, double)> action) const;
    View onMiddleClick(std::function<void()> action) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    // The view can hold the keyboard focus; a click on it or Tab gives it.
    View focusable(std::function<void(bool)> onFocusChange = {}) const;
    // Reported by the host after the layout pass that changed the width, never during it.
    View onWidthChange(std::function<void(double)> action) const;
    // The frame in the host's coordinates, reported likewise after every pass that moved it.
    View onFrameChange(std::function<void(Rect)> action) const;
    View contentShape(const Shape& shape) const;
    View allowsHitTesting(bool enabled) const;
    View disabled(bool value) const;

  private:
    ViewNodePtr content;
};

// Absent spacing: 8 between views, none next to a spacer.
View HStack(std::vector<View> children, VerticalAlignment alignment = VerticalAlignment::center,
            std::optional<double> spacing = std::nullopt);
View VStack(std::vector<View> children, HorizontalAlignment alignment = HorizontalAlignment::center,
            std::optional<double> spacing = std::nullopt);
View ZStack(std::vector<View> children, Alignment alignment = {});
// Absent minimum length: the standard spacing, 8.
View Spacer(std::optional<double> minLength = std::nullopt);
// Fills whatever it is offered.
View ColorView(const Color& color);
View EmptyView();

// Lays the view out at the size it takes for the proposal, with its origin at (0, 0).
Placed layout(const View& view, ProposedSize proposal, const Environment& environment = {});
DisplayList draw(const Placed& root);

} // namespace quorin::ui
