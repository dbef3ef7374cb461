#include "design/specimens/SpecimenRender.hpp"

#include "design/specimens/MatchSpecimenView.hpp"

#include <cmath>
#include <string>

namespace quorin {

ui::Picture renderSpecimen(const MatchSpecimen& specimen, ui::ColorScheme scheme, double scale,
                           ui::Environment environment) {
    environment.colorScheme = scheme;
    const ui::Placed placed =
        ui::layout(MatchSpecimenView{specimen}, {specimen.width, std::nullopt}, environment);
    const ui::Size size = placed.frame.size;
    const double widest = std::max(size.width, size.height) * scale;
    if (!(widest <= ui::Picture::maxSide))
        throw SpecimenTooLarge(specimen.id + " would be " + std::to_string(static_cast<long long>(widest)) +
                               " pixels on a side, more than " + std::to_string(ui::Picture::maxSide));
    return ui::Picture::render(ui::draw(placed), size, scale);
}

} // namespace quorin
