#pragma once
// The OKLab colour space with the published matrices: perceptual mixes of the web cards and the
// folder glyph.
#include "design/TokenTypes.hpp"

namespace quorin {

struct Oklab {
    double lightness = 0;
    double a = 0;
    double b = 0;
};

// Alpha takes no part.
Oklab toOklab(const RGBA& color);
// Channels clamped to 0-255.
RGBA fromOklab(const Oklab& color, double alpha);

} // namespace quorin
