#pragma once
// The value types every design token is made of, and the colour arithmetic on them.
#include "ui/ColorScheme.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace quorin {

// One appearance switch for tokens and views alike.
using ui::ColorScheme;

// A colour as the drawing toolkit takes it (the fields of a GdkRGBA): every channel 0-1.
struct DeviceColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    bool operator==(const DeviceColor&) const = default;
};

// sRGB colour: r, g, b on the 0-255 scale, a on 0-1. Nothing here clamps a field, so
// mixes and opacities may leave those ranges; only deviceColor() clamps.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    // "#RRGGBB", "RRGGBB", "#RRGGBBAA" or "RRGGBBAA", with spaces or tabs around it.
    static std::optional<RGBA> fromHex(std::string_view text);

    // Relative luminance of the sRGB channels; alpha takes no part.
    double luminance() const;
    // Contrast ratio of the two luminances, 1 to 21.
    double contrast(const RGBA& other) const;
    // Blend in which t is this colour's weight (t = 1 gives this colour, 0 the other).
    constexpr RGBA mix(const RGBA& other, double t) const {
        const double rest = 1 - t;
        return {other.r * rest + r * t, other.g * rest + g * t, other.b * rest + b * t,
                other.a * rest + a * t};
    }
    constexpr RGBA opacity(double factor) const { return {r, g, b, a * factor}; }
    // The same weights in OKLab, premultiplied by alpha: a transparent colour carries no weight.
    // Channels come back clamped to 0-255, alpha unclamped; (0, 0, 0, 0) when no alpha is left.
    RGBA oklabMix(const RGBA& other, double t) const;

    bool operator==(const RGBA&) const = default;
};

// The colour for drawing: channels divided by 255 and clamped to 0-1.
DeviceColor deviceColor(const RGBA& color);

struct ColorPair {
    RGBA light;
    RGBA dark;

    constexpr const RGBA& resolve(ColorScheme scheme) const {
        return scheme == ColorScheme::dark ? dark : light;
    }
    constexpr ColorPair inverted() const { return {dark, light}; }

    bool operator==(const ColorPair&) const = default;
};

// A type size with its line height, in points.
struct TypeMetrics {
    double size = 0;
    double leading = 0;

    bool operator==(const TypeMetrics&) const = default;
};

// One layer of a box shadow, as in CSS: offsets positive right and down, a negative
// spread shrinks the shadow.
struct ShadowLayer {
    double x = 0;
    double y = 0;
    double blur = 0;
    double spread = 0;
    RGBA color;
    bool inset = false;

    bool operator==(const ShadowLayer&) const = default;
};

// A shadow recipe for each appearance; the first layer of a list is drawn first.
struct ShadowPair {
    std::vector<ShadowLayer> light;
    std::vector<ShadowLayer> dark;

    const std::vector<ShadowLayer>& resolve(ColorScheme scheme) const {
        return scheme == ColorScheme::dark ? dark : light;
    }

    bool operator==(const ShadowPair&) const = default;
};

} // namespace quorin
