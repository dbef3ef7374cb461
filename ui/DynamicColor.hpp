#pragma once
// A colour that follows the appearance by itself: a view drawn with it takes the dark value in
// the dark scheme and the light one otherwise, without reading the scheme in its own body.
#include "ui/Color.hpp"
#include "ui/Environment.hpp"
#include "ui/View.hpp"

namespace quorin::ui {

struct DynamicColor {
    Color light;
    Color dark;

    Color resolve(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }

    bool operator==(const DynamicColor&) const = default;
};

// Fills whatever it is offered, in the environment's scheme.
View ColorView(const DynamicColor& color);

} // namespace quorin::ui
