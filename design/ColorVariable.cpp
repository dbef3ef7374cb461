/*
 * Turns a named colour pair into one scheme's drawable colour, passing channels and alpha on
 * without rescaling.
 */
#include "design/ColorVariable.hpp"

#include "design/styles/WebStyles.hpp"

namespace quorin {

ui::Color colorVariable(std::string_view name, ui::ColorScheme scheme, ui::Color fallback) {
    const auto pair = WebStyles::variable(name);
    if (!pair) return fallback;
    const RGBA& value = pair->resolve(scheme);
    return {value.r, value.g, value.b, value.a};
}

} // namespace quorin
