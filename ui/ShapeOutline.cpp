/*
 * Gives the path or the bounds of an outline in either of its two forms.
 */
#include "ui/ShapeOutline.hpp"

#include "ui/PathGeometry.hpp"

namespace quorin::ui {

PathElements pathOf(const Outline& outline) {
    // Circular is right here, because continuous corners already arrive as paths.
    if (const auto* rounded = std::get_if<RoundedRectOutline>(&outline))
        return roundedRectPath(rounded->rect, rounded->cornerSize, RoundedCornerStyle::circular);
    return std::get<PathElements>(outline);
}

Rect boundsOf(const Outline& outline) {
    if (const auto* rounded = std::get_if<RoundedRectOutline>(&outline)) return rounded->rect;
    return controlBounds(std::get<PathElements>(outline));
}

} // namespace quorin::ui
