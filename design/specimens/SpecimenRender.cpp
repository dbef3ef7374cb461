#include "design/specimens/SpecimenRender.hpp"

#include "design/ColorRamps.hpp"
#include "design/UiColors.hpp"
#include "design/specimens/MatchSpecimenView.hpp"

#include <cmath>
#include <string>

namespace quorin {

ui::Picture renderSpecimen(const MatchSpecimen& specimen, ui::ColorScheme scheme, double scale,
                           ui::Environment environment) {
    environment.colorScheme = scheme;
    // A still: controls show what their live platform widget would.
    environment.webSnapshot = true;
    const ui::Placed placed =
        ui::layout(MatchSpecimenView{specimen}, {specimen.width, std::nullopt}, environment);
    // Whole points tall, as the browser's page is: the canvas runs on under a fractional end.
    const ui::Size size{placed.frame.size.width, std::ceil(placed.frame.size.height)};
    const double widest = std::max(size.width, size.height) * scale;
    if (!(widest <= ui::Picture::maxSide))
        throw SpecimenTooLarge(specimen.id + " would be " + std::to_string(static_cast<long long>(widest)) +
                               " pixels on a side, more than " + std::to_string(ui::Picture::maxSide));
    ui::DisplayList page;
    page.fill({{}, size}, toUi(QuorinTokens::Chrome::canvas.resolve(scheme)));
    page.append(ui::draw(placed));
    return ui::Picture::render(page, size, scale);
}

} // namespace quorin
