#pragma once
// The full-size backdrop of the web look: the glass canvas colour with three soft coloured
// lights drawn over it as elliptical glows. It fills whatever space it is given and follows
// the colour scheme.
#include "design/ColorRamps.hpp"
#include "ui/DisplayList.hpp"
#include "ui/View.hpp"

#include <array>

namespace quorin {

class WebCanvas {
  public:
    // Radii and centre as fractions of the canvas's width and height (the centre may lie
    // outside it); the light has faded to transparent at `stop` of its radii.
    struct Light {
        double w = 0;
        double h = 0;
        double x = 0;
        double y = 0;
        ColorPair color;
        double stop = 0;

        bool operator==(const Light&) const = default;
    };

    // Drawn last to first, so the first ends on top.
    static constexpr std::array<Light, 3> lights{{
        {0.7, 0.6, 0.85, -0.1, QuorinTokens::Glass::lightA, 0.7},
        {0.6, 0.7, -0.1, 1.1, QuorinTokens::Glass::lightB, 0.7},
        {0.5, 0.5, 0.5, 0.5, QuorinTokens::Glass::lightC, 0.75},
    }};

    // The canvas drawn over the rectangle; nothing when it is empty.
    static ui::DisplayList render(const ui::Rect& surface, ColorScheme scheme);

    // The backdrop as a view, in the environment's colour scheme.
    ui::View body() const;
};

} // namespace quorin
