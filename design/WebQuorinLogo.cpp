/*
 * Draws the word mark across the whole logo frame, lays the square mark over it at the top leading
 * corner, and presents the pair as one accessibility element. The mark hides itself from
 * accessibility, so the label set here is what names the logo.
 */
#include "design/WebQuorinLogo.hpp"

#include "design/BrandArtwork.hpp"
#include "design/GlyphCanvas.hpp"
#include "design/WebBrandShape.hpp"
#include "design/WebQuorinMark.hpp"
#include "ui/Accessibility.hpp"

#include <cmath>

namespace quorin {
namespace {

constexpr double artworkHeight = 512;

WebBrandShape wordMarkShape() {
    WebBrandShape shape{{}, artworkHeight};
    for (const std::string_view data : brandWordMark())
        shape.d.emplace_back(data);
    return shape;
}

} // namespace

ui::View WebQuorinLogo::body() const {
    const ui::View wordMark =
        glyphCanvas([shape = wordMarkShape(), color = color](cairo_t* cr, const ui::Rect& frame,
                                                             const ui::Environment& environment) {
            // The scheme is read when the canvas draws, so one closure serves both.
            const bool dark = environment.colorScheme == ui::ColorScheme::dark;
            fillOutline(cr, shape.path(frame), dark ? ui::Color{255, 255, 255, 1} : color);
        });
    // Kept fractional here and rounded only in the outer frame, so rounding does not change the
    // artwork's proportions.
    const double width = WebBrand::logoAspect * height;
    ui::Accessibility element;
    element.label = "Quorin";
    return ui::accessibilityElement(
               ui::ZStack({wordMark, WebQuorinMark(height, false)}, ui::Alignment::topLeading())
                   .frame(width, height, ui::Alignment::topLeading()),
               std::move(element))
        .frame(std::round(width), height);
}

} // namespace quorin
