/*
 * Finds a style by its exact raw name and turns a style's relative tracking into points at a given
 * scale.
 */
#include "design/TextStyles.hpp"

namespace quorin {

std::optional<TextStyle> textStyleFromRaw(std::string_view raw) {
    for (const auto& entry : textStyles)
        if (entry.rawValue == raw) return entry.style;
    return std::nullopt;
}

double trackingPoints(TextStyle style, double scale) {
    const auto& entry = spec(style);
    return entry.size * entry.trackingEm * scale;
}

} // namespace quorin
