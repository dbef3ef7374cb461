/*
 * Scales red, green and blue from 0-255 to GDK's 0-1, takes alpha unscaled and clamps all four.
 */
#include "ui/GdkColor.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {

float unit(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace

GdkRGBA toGdkRGBA(const Color& color) {
    return {unit(color.red / 255), unit(color.green / 255), unit(color.blue / 255), unit(color.alpha)};
}

} // namespace quorin::ui
