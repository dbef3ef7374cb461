#pragma once
// The product's logo: the mark followed by the word mark, height x (logoAspect x height).
#include "ui/Color.hpp"
#include "ui/View.hpp"

namespace quorin {

struct WebQuorinLogo {
    WebQuorinLogo(double height, const ui::Color& color) : height(height), color(color) {}

    double height;
    // The word mark's colour in the light scheme; it is white in the dark one.
    ui::Color color;

    // The artwork framed logoAspect x height wide at the top leading corner, centred in a
    // frame of the same height whose width is rounded to a whole point.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
