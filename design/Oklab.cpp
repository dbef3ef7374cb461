/*
 * Converts sRGB colours to OKLab and back, and mixes two colours there. A mix sends both through
 * toOklab, averages them weighted by alpha and returns through fromOklab. The matrices work on
 * linear light, so the transfer curve is undone on the way in and put back on the way out.
 */
#include "design/Oklab.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {
namespace {

double linear(double channel) {
    const double c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double encoded(double v) {
    // A negative v, from a colour outside sRGB, takes the straight branch, so pow never gets a
    // negative base; fromOklab then clamps it to 0.
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

} // namespace

Oklab toOklab(const RGBA& color) {
    const double r = linear(color.r), g = linear(color.g), b = linear(color.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

RGBA fromOklab(const Oklab& color, double alpha) {
    const double l = std::pow(color.lightness + 0.3963377774 * color.a + 0.2158037573 * color.b, 3);
    const double m = std::pow(color.lightness - 0.1055613458 * color.a - 0.0638541728 * color.b, 3);
    const double s = std::pow(color.lightness - 0.0894841775 * color.a - 1.2914855480 * color.b, 3);
    const auto channel = [](double v) { return std::clamp(encoded(v) * 255, 0.0, 255.0); };
    return {channel(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            channel(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            channel(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s), alpha};
}

RGBA RGBA::oklabMix(const RGBA& other, double t) const {
    const double alpha = other.a * (1 - t) + a * t;
    // Written as a negation so that a NaN alpha stops here as well as a zero one, before the
    // divisions.
    if (!(alpha > 0)) return {0, 0, 0, 0};
    const Oklab mine = toOklab(*this), theirs = toOklab(other);
    // Weighting by alpha keeps a transparent colour's hue out: with a = 1, other.a = 0 and t =
    // 0.25, alpha is 0.25 and the weights are 0.25 and 0, leaving this colour at quarter strength.
    const double wMine = a * t, wTheirs = other.a * (1 - t);
    return fromOklab({(theirs.lightness * wTheirs + mine.lightness * wMine) / alpha,
                      (theirs.a * wTheirs + mine.a * wMine) / alpha,
                      (theirs.b * wTheirs + mine.b * wMine) / alpha},
                     alpha);
}

} // namespace quorin
