#pragma once
// The shadow levels drawn around a native view's outline: drops behind it, hairline rings
// on its edge and gradient highlights inside it.
#include "design/ShadowLevels.hpp"
#include "ui/View.hpp"

#include <vector>

namespace quorin {

// The outline of the view that casts the shadow, in the view's own frame. Corners are
// circular: the toolkit's shadow nodes know no other kind.
struct ShadowOutline {
    double cornerRadius = 0;
    bool capsule = false;

    static constexpr ShadowOutline rectangle() { return {}; }
    static constexpr ShadowOutline roundedRectangle(double radius) { return {radius, false}; }
    static constexpr ShadowOutline capsuleShape() { return {0, true}; }

    // The corner radius in a frame of that size.
    double radius(const ui::Size& size) const;

    bool operator==(const ShadowOutline&) const = default;
};

// A level's layers sorted by how they draw, each list in the recipe's order. Outer layers
// with no blur, no offset and no positive spread are in none of them: they draw nothing.
struct ShadowClasses {
    std::vector<ShadowLayer> drops;
    std::vector<ShadowLayer> rings;
    std::vector<ShadowLayer> insets;

    bool operator==(const ShadowClasses&) const = default;
};

ShadowClasses classify(const std::vector<ShadowLayer>& layers);

// The view with the level drawn around the outline, in its environment's colour scheme;
// under increased contrast the rings take the strong line colour, opaque.
ui::View quorinShadow(const ui::View& view, QuorinShadow level, ShadowOutline shape);

} // namespace quorin
