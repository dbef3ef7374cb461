#pragma once
// A toolkit-free record of what a view tree draws, in the order it is drawn. It is lowered to
// render nodes for the screen or for an offscreen picture, and tests can read it directly.
#include "ui/Color.hpp"
#include "ui/Geometry.hpp"
#include "ui/Gradient.hpp"
#include "ui/ShapeOutline.hpp"
#include "ui/StrokeStyle.hpp"

#include <cairo.h>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace quorin::ui {

class DisplayList;
class TextLayout;

// Corners are circular with one radius for all four.
struct FillCommand {
    Rect rect;
    double radius = 0;
    Color color;

    bool operator==(const FillCommand&) const = default;
};

// Stops are spaced evenly from start to end.
struct LinearGradientCommand {
    Rect rect;
    double radius = 0;
    Point start;
    Point end;
    std::vector<Color> stops;

    bool operator==(const LinearGradientCommand&) const = default;
};

// A border of the given width lying wholly inside the rounded rectangle's edge.
struct BorderCommand {
    Rect rect;
    double radius = 0;
    double width = 0;
    Color color;

    bool operator==(const BorderCommand&) const = default;
};

// A CSS box shadow of the rounded rectangle: outer ones show only outside it, inset ones only
// inside it.
struct ShadowCommand {
    Rect rect;
    double radius = 0;
    Shadow shadow;

    bool operator==(const ShadowCommand&) const = default;
};

struct OpacityCommand {
    double opacity = 1;
    std::shared_ptr<const DisplayList> content;
};

// Adds the amount to the red, green and blue of the content (0-1 scale), as a colour filter.
struct BrightnessCommand {
    double amount = 0;
    std::shared_ptr<const DisplayList> content;
};

struct ClipCommand {
    Rect rect;
    double radius = 0;
    std::shared_ptr<const DisplayList> content;
};

// Scale, then rotation (degrees, clockwise), both about the anchor, then the translation.
struct TransformCommand {
    Point translation;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    Point anchor;
    std::shared_ptr<const DisplayList> content;
};

// Free drawing with Cairo inside the bounds, in the same coordinates as every other command.
struct CairoCommand {
    Rect bounds;
    std::function<void(cairo_t*)> draw;
};

struct ShapeFillCommand {
    Outline outline;
    Paint paint;
    FillRule rule = FillRule::nonZero;

    bool operator==(const ShapeFillCommand&) const = default;
};

// A centred stroke straddles the outline; an inside one lies wholly within the area the
// outline fills (non-zero), its outer edge on the outline.
enum class StrokePlacement { centered, inside };

struct ShapeStrokeCommand {
    Outline outline;
    Paint paint;
    StrokeStyle style;
    StrokePlacement placement = StrokePlacement::centered;

    bool operator==(const ShapeStrokeCommand&) const = default;
};

// A Gaussian blur of the flattened content; the radius is the toolkit's blur radius.
struct BlurCommand {
    double radius = 0;
    std::shared_ptr<const DisplayList> content;
};

// The content inside the outline only, by the fill rule.
struct ShapeClipCommand {
    Outline outline;
    std::shared_ptr<const DisplayList> content;
    FillRule rule = FillRule::nonZero;
};

// The content inside the rectangle, its alpha multiplied by the paint's.
struct MaskCommand {
    Rect rect;
    Paint paint;
    std::shared_ptr<const DisplayList> content;
};

// Set text with its top left corner at the origin; runs without a colour of their own take
// `color`.
struct TextCommand {
    Point origin;
    std::shared_ptr<const TextLayout> layout;
    Color color;
};

// Shadows of the content's own alpha behind it, applied in order: each one also shadows the
// shadows before it. The blur is as in CSS: the Gaussian's deviation is half of it.
struct DropShadowCommand {
    struct Layer {
        Color color;
        double x = 0;
        double y = 0;
        double blur = 0;

        bool operator==(const Layer&) const = default;
    };

    std::vector<Layer> layers;
    std::shared_ptr<const DisplayList> content;
};

using DrawCommand = std::variant<FillCommand, LinearGradientCommand, BorderCommand, ShadowCommand,
                                 OpacityCommand, BrightnessCommand, ClipCommand, TransformCommand,
                                 CairoCommand, ShapeFillCommand, ShapeStrokeCommand, BlurCommand,
                                 ShapeClipCommand, MaskCommand, TextCommand, DropShadowCommand>;

class DisplayList {
  public:
    void add(DrawCommand command) { items.push_back(std::move(command)); }
    void append(const DisplayList& other) {
        items.insert(items.end(), other.items.begin(), other.items.end());
    }

    void fill(const Rect& rect, const Color& color, double radius = 0) {
        add(FillCommand{rect, radius, color});
    }
    void opacity(double value, DisplayList content);
    void clip(const Rect& rect, double radius, DisplayList content);

    const std::vector<DrawCommand>& commands() const { return items; }
    bool empty() const { return items.empty(); }

  private:
    std::vector<DrawCommand> items;
};

} // namespace quorin::ui
