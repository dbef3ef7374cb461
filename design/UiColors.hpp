#pragma once
// Design colours and shadows as the view layer draws them: the one crossing between the two.
#include "design/TokenTypes.hpp"
#include "ui/Color.hpp"

namespace quorin {

constexpr ui::Color toUi(const RGBA& color) {
    return {color.r, color.g, color.b, color.a};
}

constexpr ui::Shadow toUi(const ShadowLayer& layer) {
    return {layer.x, layer.y, layer.blur, layer.spread, toUi(layer.color), layer.inset};
}

} // namespace quorin
