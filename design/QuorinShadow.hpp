#pragma once
// The shadow levels drawn around a native view's outline: drops behind it, hairline rings
// on its edge and gradient highlights inside it.
#include "design/ShadowLevels.hpp"
#include "ui/Shape.hpp"
#include "ui/View.hpp"

#include <vector>

namespace quorin {

// A level's layers sorted by how they draw, each list in the recipe's order. Outer layers
// with no blur, no offset and no positive spread are in none of them: they draw nothing.
struct ShadowClasses {
    std::vector<ShadowLayer> drops;
    std::vector<ShadowLayer> rings;
    std::vector<ShadowLayer> insets;

    bool operator==(const ShadowClasses&) const = default;
};

ShadowClasses classify(const std::vector<ShadowLayer>& layers);

// The view with the level drawn around the shape (placed in the view's frame), in its
// environment's colour scheme; under increased contrast the rings take the strong line
// colour, opaque. The highlights take no part in hit testing.
ui::View quorinShadow(const ui::View& view, QuorinShadow level, const ui::Shape& shape);

} // namespace quorin
