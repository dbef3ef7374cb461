#pragma once
// The web cards' bodies as a style sheet draws them: a box with four corner radii and an outset,
// a fill, outer box shadows that show only outside the box and inset ones only inside it, and the
// bookmark ribbon of a starred note.
#include "design/TokenTypes.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/DisplayList.hpp"
#include "ui/PathElements.hpp"
#include "ui/View.hpp"

#include <optional>
#include <vector>

namespace quorin {

struct WebCornersShape {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    // Grows the shape beyond the rectangle it is drawn in; negative shrinks it.
    double outset = 0;

    // The left corners are tighter than the right ones.
    static const WebCornersShape noteCard;
    static const WebCornersShape phoneNoteCard;

    // Circular corners. A radius of 0 stays square however far the shape grows; any other
    // becomes r + outset, held between 0 and half the shorter side. Empty when the grown
    // rectangle has no area.
    ui::PathElements path(const ui::Rect& rect) const;
    WebCornersShape grown(double amount) const;

    bool operator==(const WebCornersShape&) const = default;
};

// The part of the rectangle outside the shape drawn `reach` in from its edges, filled even-odd.
struct WebShapeOutsideOf {
    WebCornersShape shape;
    double reach = 0;

    ui::PathElements path(const ui::Rect& rect) const;
};

// A ring from the shape, shrunk by the layer's spread and moved by its offset, out to 60 points
// beyond the rectangle, filled even-odd: what casts an inset shadow.
struct WebShapeInsetRing {
    WebCornersShape shape;
    ShadowLayer layer;

    ui::PathElements path(const ui::Rect& rect) const;
};

// A flat-topped ribbon with a V notch 12.4 / 16 of the way down.
struct BookmarkRibbon {
    ui::PathElements path(const ui::Rect& rect) const;
};

// The width of a web note card over its height.
inline constexpr double webNoteCardAspect = 25.0 / 27.0;

// The style's shadow layers in order, without those of no opacity.
std::vector<ShadowLayer> visibleShadows(const WebComputedStyle& style);

struct WebShapeBox {
    WebCornersShape shape;
    std::optional<RGBA> fill;
    std::vector<ShadowLayer> shadows;

    // Outer shadows, the fill, then inset shadows, in the frame. The opacity of blurred outer
    // layers is multiplied by shadowScale.
    ui::DisplayList render(const ui::Rect& frame, double shadowScale) const;
    // Fills what it is offered; the shadow scale is the environment's nativeShadowScale.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
