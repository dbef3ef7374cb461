/*
 * Puts off choosing light or dark until layout supplies an environment, keeping its own copy of
 * the colour.
 */
#include "ui/DynamicColor.hpp"

#include "ui/EnvironmentReader.hpp"

namespace quorin::ui {

View ColorView(const DynamicColor& color) {
    return EnvironmentReader([color](const Environment& environment) {
        return ColorView(color.resolve(environment.colorScheme));
    });
}

} // namespace quorin::ui
