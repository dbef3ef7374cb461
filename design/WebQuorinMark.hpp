#pragma once
// The product's mark: a round badge with the brand glyph, black on white or white on black by
// colour scheme, with a faint ring on its edge.
#include "ui/Color.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/Geometry.hpp"
#include "ui/View.hpp"

namespace quorin {

struct WebQuorinMark {
    // What the mark draws in a frame, back to front.
    struct Layers {
        ui::Rect circle;
        ui::Color circleColor;
        // The circle inset by half the ring's width, stroked with butt caps and miter joins,
        // so the ring's outer edge lies on the circle's edge.
        ui::Rect ring;
        double ringWidth = 0;
        ui::Color ringColor;
        ui::Rect glyph;
        ui::Color glyphColor;

        bool operator==(const Layers&) const = default;
    };

    WebQuorinMark(double size, bool inverse) : size(size), inverse(inverse) {}

    double size;
    // Swaps the circle's and the glyph's colours.
    bool inverse;

    Layers layers(const ui::Rect& frame, ui::ColorScheme scheme) const;

    // size x size points, in the environment's colour scheme.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
