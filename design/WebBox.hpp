#pragma once
// The measured web box of a computed style drawn behind a view: fill, gradient, border and
// outer and inset shadows, all with the measured corner radius. Backdrop blur is carried by
// the style but never drawn.
#include "design/styles/WebStyles.hpp"
#include "ui/DisplayList.hpp"
#include "ui/View.hpp"

#include <optional>
#include <vector>

namespace quorin {

// The box part of a computed style, owning its lists so that it can be adapted.
struct WebBoxStyle {
    struct Gradient {
        double angle = 0;
        std::vector<RGBA> stops;

        bool operator==(const Gradient&) const = default;
    };

    double radius = 0;
    RGBA background;
    std::optional<Gradient> gradient;
    // CSS order: the first layer is drawn on top.
    std::vector<ShadowLayer> shadows;
    double borderWidth = 0;
    RGBA borderColor;

    static WebBoxStyle of(const WebComputedStyle& style);

    // The box as the native look draws it: only large soft shadows and hairline rings stay,
    // blurred ones faded by the scale, and an opaque gradient becomes its last colour.
    WebBoxStyle nativeAdapted(double shadowScale) const;

    bool operator==(const WebBoxStyle&) const = default;
};

// The dark record in the dark scheme, else the light one.
const WebComputedStyle& resolve(const WebStylePair& pair, ColorScheme scheme);

// The layers bottom to top: outer shadows, fill, gradient, inset shadows, border.
ui::DisplayList webBoxLayers(const WebBoxStyle& style, const ui::Rect& box);

// The measured web box of the pair behind the view, in the environment's colour scheme.
ui::View webBox(const ui::View& view, const WebStylePair& pair);

} // namespace quorin
